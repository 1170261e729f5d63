/*
 * Turns journal protocol entries into a semicolon-separated table for a spreadsheet. ProtocolsCsv
 * builds a heading line and then one line per entry, each as a list of texts. CsvLine passes each
 * text through CsvField and joins them with semicolons, and Text1251::EncodeLines encodes all the
 * lines together. The heading and the rows must list their columns in the same order, or values
 * land under the wrong titles.
 */
#include "journal/JournalCsv.h"

#include "common/SystemFormats.h"
#include "common/Text1251.h"

#include <QStringList>
#include <array>

namespace {

// The readings' rows in channel order, as the protocol names them.
constexpr std::array<QStringView, ReportRows> Channels = {u"CO", u"CH",     u"CO2", u"O2",
                                                          u"N",  u"Lambda", u"NOx", u"Тмас"};
// Each reading's heading joins a channel and one of these names, e.g. "CO Nмин" for row 0 of
// column 0.
constexpr std::array<QStringView, ReportColumns> Columns = {u"Nмин", u"Nпов", u"Nмин 2", u"Nпов 2"};

QString CsvLine(const QStringList& fields)
{
    QStringList quoted;
    for (const QString& field : fields)
        quoted << CsvField(field);
    return quoted.join(u';');
}

} // namespace

// Quotes only when needed, so most fields pass unchanged. For example a;b becomes "a;b", and say
// "hi" becomes "say ""hi""". A field with a blank at either end is quoted as well.
QString CsvField(const QString& text)
{
    const bool quote = text.contains(u';') || text.contains(u'"') || text.contains(u'\n') ||
                       text.contains(u'\r') || text.startsWith(u' ') || text.endsWith(u' ');
    if (!quote) return text;
    QString doubled = text;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

QByteArray ProtocolsCsv(const QVector<ProtocolEntry>& rows)
{
    QStringList lines;
    QStringList heading{QStringLiteral("Дата"),          QStringLiteral("Время"),
                        QStringLiteral("№ автомобиля"),  QStringLiteral("Марка"),
                        QStringLiteral("Владелец"),      QStringLiteral("VIN"),
                        QStringLiteral("Дополнительно"), QStringLiteral("Решение"),
                        QStringLiteral("Решение 2"),     QStringLiteral("Категория")};
    // The headings run column by column: every channel of Nмин first, then every channel of Nпов,
    // and so on. The row loop below uses the same nesting, so each value falls under its heading.
    for (int column = 0; column < ReportColumns; ++column)
        for (int row = 0; row < ReportRows; ++row)
            heading << Channels[row].toString() + u' ' + Columns[column].toString();
    heading << QStringLiteral("Рабочее место") << QStringLiteral("Файл");
    lines << CsvLine(heading);
    for (const ProtocolEntry& r : rows) {
        QStringList fields{SystemFormats::ShortDate(r.At.date()),
                           SystemFormats::LongTime(r.At.time()),
                           r.VehicleNumber,
                           r.Make,
                           r.Owner,
                           r.Vin,
                           r.Additional,
                           r.Decision1,
                           r.Decision2,
                           r.Category};
        for (int column = 0; column < ReportColumns; ++column)
            for (int row = 0; row < ReportRows; ++row)
                fields << r.Cells[column][row];
        fields << r.Workplace << r.File;
        lines << CsvLine(fields);
    }
    return Text1251::EncodeLines(lines);
}
