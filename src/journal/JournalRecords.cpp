/*
 * Builds the journal's protocol and instrument entries in two ways. The ...Of functions work from
 * what the program has just produced: they trim every text, cut the time to whole seconds and hash
 * the lines. The ...FromLines and ...FromRecord functions, used by the import, read fixed lines
 * and columns of an existing text and leave the hash and the file name unset. Dates and times on a
 * text are found by their labels with Between and parsed by ReadDate and ReadTime, which try
 * several formats.
 */
#include "journal/JournalRecords.h"

#include "common/SystemFormats.h"
#include "common/Text1251.h"

#include <QCryptographicHash>
#include <QUuid>

namespace {

// A coefficient record's line 2 holds its date and time (RecordDateLine).
constexpr int RecordDateLineNumber = 2;
// A coefficient record's line 0: the type in columns 34..43.
constexpr qsizetype RecordTypeAt = 33;
constexpr qsizetype RecordTypeLength = 10;

// A calibration protocol's deviation column: 55..60.
constexpr qsizetype DeviationAt = 54;

// Drops the milliseconds, so 12:30:45.678 becomes 12:30:45. An invalid time is returned unchanged.
QDateTime ToSeconds(const QDateTime& at)
{
    if (!at.isValid()) return at;
    QDateTime whole = at;
    whole.setTime(QTime(at.time().hour(), at.time().minute(), at.time().second()));
    return whole;
}

QString Trimmed(const QString& text)
{
    return text.trimmed();
}

// The formats a date or a time may have been written in: the system's first, then the common
// ones of the stations' systems.
std::optional<QDate> ReadDate(const QString& text)
{
    const QLocale locale = SystemFormats::Locale();
    QDate date = locale.toDate(text, QLocale::ShortFormat);
    for (const char* format :
         {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy", "yyyy-MM-dd", "M/d/yyyy", "M/d/yy", "dd/MM/yyyy"}) {
        if (date.isValid()) break;
        date = QDate::fromString(text, QLatin1String(format));
    }
    // Formats with yy read 05.03.24 as 1924, which the next line turns into 2024.
    if (!date.isValid()) return std::nullopt;
    // A two-digit year is of this century.
    if (date.year() < 1950) date = date.addYears(100);
    return date;
}

std::optional<QTime> ReadTime(const QString& text)
{
    // The first format that gives a valid time is kept. HH:mm, without seconds, is tried last, so
    // a time that has seconds keeps them.
    QTime time = SystemFormats::Locale().toTime(text, SystemFormats::LongTimeFormat());
    for (const char* format : {"HH:mm:ss", "H:mm:ss", "h:mm:ss AP", "h:mm:ss ap", "HH:mm"}) {
        if (time.isValid()) break;
        time = QTime::fromString(text, QLatin1String(format));
    }
    if (!time.isValid()) return std::nullopt;
    return time;
}

// The text between `from` and `to` on a line (to its end when `to` is empty or missing).
QString Between(const QString& line, QStringView from, QStringView to)
{
    // For example, on "Дата: 01.02.2024 Время: 10:20:30 Подпись:", Between(line, "Дата:",
    // "Время:") gives 01.02.2024. A missing `from` gives an empty text, which ReadDate and
    // ReadTime reject.
    const qsizetype start = line.indexOf(from);
    if (start < 0) return {};
    const qsizetype begin = start + from.size();
    const qsizetype end = to.isEmpty() ? -1 : line.indexOf(to, begin);
    return (end < 0 ? line.mid(begin) : line.mid(begin, end - begin)).trimmed();
}

// "Дата: <date> Время: <time>", and "Подпись:" after it on a protocol.
std::optional<QDateTime> DateTimeOnLine(const QString& line)
{
    const std::optional<QDate> date = ReadDate(Between(line, u"Дата:", u"Время:"));
    const std::optional<QTime> time = ReadTime(Between(line, u"Время:", u"Подпись:"));
    if (!date || !time) return std::nullopt;
    return QDateTime(*date, *time);
}

} // namespace

QString SeriesName(NumberSeries series)
{
    // Any value other than K7 is named Lors. SeriesNamed is the inverse and accepts only these
    // exact names.
    return series == NumberSeries::K7 ? QStringLiteral("K7") : QStringLiteral("Lors");
}

std::optional<NumberSeries> SeriesNamed(const QString& name)
{
    if (name == u"K7") return NumberSeries::K7;
    if (name == u"Lors") return NumberSeries::Lors;
    return std::nullopt;
}

QString MakeEntryId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString ContentHash(QByteArrayView bytes)
{
    // SHA-256 as 64 lowercase hex digits. The import keys files by this hash of their raw bytes,
    // so the same bytes give the same key.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString LinesHash(const QStringList& lines)
{
    // The lines are hashed in the encoding Text1251::EncodeLines gives them.
    return ContentHash(Text1251::EncodeLines(lines));
}

ProtocolEntry ProtocolEntryOf(const ExhaustReport& report, const ReportCells& cells,
                              const QStringList& lines, const QString& category,
                              const QString& file, const QDateTime& at)
{
    ProtocolEntry entry;
    entry.At = ToSeconds(at);
    entry.VehicleNumber = Trimmed(report.VehicleNumber);
    entry.Make = Trimmed(report.Make);
    entry.Owner = Trimmed(report.Owner);
    entry.Vin = Trimmed(report.Vin);
    entry.Additional = Trimmed(report.Additional);
    entry.Decision1 = Trimmed(report.Decision1);
    entry.Decision2 = Trimmed(report.Decision2);
    for (int column = 0; column < ReportColumns; ++column)
        for (int row = 0; row < ReportRows; ++row)
            entry.Cells[column][row] = Trimmed(cells[column][row]);
    entry.Category = category;
    entry.File = file;
    entry.Lines = lines;
    entry.Hash = LinesHash(lines);
    return entry;
}

InstrumentEntry CalibrationEntryOf(const QStringList& lines, const CalibrationTable& table,
                                   const QString& type, const QString& serial, const QString& file,
                                   const QDateTime& at)
{
    InstrumentEntry entry;
    entry.At = ToSeconds(at);
    entry.Kind = InstrumentKind::CalibrationProtocol;
    entry.Type = Trimmed(type);
    entry.Serial = Trimmed(serial);
    // The table is indexed by parameter, gas and column, while the entry is indexed by gas and
    // parameter. Only the parameters from CO to CO2, in CalibrationParameter's order, are kept.
    for (int gas = 0; gas < ReferenceGasCount; ++gas)
        for (int p = CalibrationParameter::CO; p <= CalibrationParameter::CO2; ++p)
            entry.Deviation[gas][p] = Trimmed(table[p][gas][CalibrationColumn::Deviation]);
    entry.File = file;
    entry.Lines = lines;
    entry.Hash = LinesHash(lines);
    return entry;
}

InstrumentEntry CoefficientEntryOf(const QStringList& lines, const QString& type,
                                   const QString& serial, const QString& file, const QDateTime& at)
{
    InstrumentEntry entry;
    entry.At = ToSeconds(at);
    entry.Kind = InstrumentKind::CoefficientRecord;
    entry.Type = Trimmed(type);
    entry.Serial = Trimmed(serial);
    entry.File = file;
    entry.Lines = lines;
    entry.Hash = LinesHash(lines);
    return entry;
}

std::optional<QDateTime> ProtocolDateTime(const QStringList& lines)
{
    // QStringList::value gives an empty line when the text is shorter, so a short file yields no
    // date instead of an out-of-range access.
    return DateTimeOnLine(lines.value(ReportLayout::DateLine));
}

std::optional<QDateTime> RecordDateTime(const QStringList& lines)
{
    return DateTimeOnLine(lines.value(RecordDateLineNumber));
}

std::optional<ProtocolEntry> ProtocolEntryFromLines(const QStringList& lines)
{
    // The two labels on their fixed lines tell an exhaust protocol from other text. A text without
    // them gives no entry.
    if (!lines.value(ReportLayout::VehicleLine).contains(u"№ автомобиля:") ||
        !lines.value(ReportLayout::OwnerLine).contains(u"Владелец:"))
        return std::nullopt;
    ExhaustReport report;
    ReportCells first;
    ParseExhaustReport(lines, report, first);
    // The repeated analysis has the first one's layout, ReportLayout::RepeatShift lines lower.
    ExhaustReport repeated;
    ReportCells second;
    ParseExhaustReport(lines.mid(ReportLayout::RepeatShift), repeated, second);

    ProtocolEntry entry;
    // The time is invalid when the text has none; the import then fills in the file's time.
    entry.At = ProtocolDateTime(lines).value_or(QDateTime());
    entry.VehicleNumber = report.VehicleNumber;
    entry.Make = report.Make;
    entry.Owner = report.Owner;
    entry.Vin = report.Vin;
    entry.Additional = report.Additional;
    entry.Decision1 = report.Decision1;
    entry.Decision2 = report.Decision2;
    // Columns 0 and 1 come from the first analysis, and 2 and 3 from the repeat. This matches the
    // CSV headings Nмин, Nпов, Nмин 2 and Nпов 2.
    entry.Cells[0] = first[0];
    entry.Cells[1] = first[1];
    entry.Cells[2] = second[0];
    entry.Cells[3] = second[1];
    entry.Lines = lines;
    return entry;
}

std::optional<InstrumentEntry> CalibrationEntryFromLines(const QStringList& lines)
{
    const ProtocolIdentity identity = ReadProtocolIdentity(lines);
    // A text is rejected only when both the type and the serial are missing.
    if (identity.Type.isEmpty() && identity.Serial.isEmpty()) return std::nullopt;
    InstrumentEntry entry;
    entry.Kind = InstrumentKind::CalibrationProtocol;
    entry.Type = identity.Type;
    entry.Serial = identity.Serial;
    // Each gas has a block of lines, one per parameter, and the deviation is read from DeviationAt
    // over CalibrationCellLength characters. No time is read here, so an imported calibration
    // protocol carries the file's time.
    for (int gas = 0; gas < ReferenceGasCount; ++gas)
        for (int p = CalibrationParameter::CO; p <= CalibrationParameter::CO2; ++p)
            entry.Deviation[gas][p] = lines.value(ProtocolLine::Block(gas) + p)
                                          .mid(DeviationAt, CalibrationCellLength)
                                          .trimmed();
    entry.Lines = lines;
    return entry;
}

std::optional<InstrumentEntry> CoefficientEntryFromRecord(const OpenedRecord& record)
{
    // A record without a serial, or with an empty one, is not taken as a coefficient record.
    if (!record.Serial || record.Serial->isEmpty()) return std::nullopt;
    InstrumentEntry entry;
    entry.Kind = InstrumentKind::CoefficientRecord;
    entry.At = RecordDateTime(record.Lines).value_or(QDateTime());
    entry.Type = record.Lines.value(0).mid(RecordTypeAt, RecordTypeLength).trimmed();
    entry.Serial = *record.Serial;
    entry.Lines = record.Lines;
    return entry;
}
