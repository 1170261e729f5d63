/*
 * Builds and edits the calibration protocol text. Free functions lay out the fixed-pitch lines
 * from a CalibrationTable and a header. CalibrationProtocol keeps the table, the parsed reference
 * values and the current text with two earlier versions. Capture, Clear and Open push the current
 * text onto that undo chain before changing it, while the Set methods rewrite single lines in
 * place without an undo step. Reference values are parsed in LoadReferenceGases and used by every
 * later Capture; their texts are copied into the table again on each Clear. File naming, saving
 * with the overwrite question, reading and print placement are separate free functions on plain
 * line lists.
 */
#include "reports/CalibrationProtocol.h"

#include "common/SystemFormats.h"
#include "common/Text1251.h"
#include "measure/Readings.h"
#include "reports/ReportFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

using namespace CalibrationParameter;
using namespace CalibrationColumn;

// A 26-character label, a 6-character cell and these eight blanks place the reading at columns
// 27..32, the reference at 41..46 and the deviation at 55..60.
const QString Blanks8(8, u' ');
const QString ProductWord = QStringLiteral("ЗОРГАЛ");
// Both head prefixes are 23 characters long: five blanks, "Тип прибора:" or "Зав.№ прибора:", then
// six or four blanks.
constexpr qsizetype IdentityColumn = 23; // column 24, counted from 0
// What a protocol holds of the type after the product word, of an older protocol's type, and of
// the serial number; anything after them on the line is not theirs.
constexpr qsizetype TypeLength = 7, OldTypeLength = 5, SerialLength = 5;

QString Cell(const QString& text)
{
    // Cell pads to 6 but never cuts, so a longer text would push the later columns right; table
    // texts are therefore stored already cut.
    return text.leftJustified(CalibrationCellLength, u' ');
}

QString Cut(const QString& text)
{
    return text.left(CalibrationCellLength);
}

// The reference texts of a gas in the analyser: items 7, 8, 9 of the CO, CH and CO2 groups.
const QString& ReferenceText(const ReadingsTable& readings, int parameter, int gas)
{
    // Adding the parameter (0..2) to the CO group selects the CH and CO2 groups, so those groups
    // must follow CO in that order; items 7, 8, 9 belong to gases 0, 1, 2.
    return readings.At(Line::Group::CO + parameter, 7 + gas);
}

// The five labels of a block, 26 characters each; the fourth character spells the gas downwards.
QString BlockLabel(int parameter, int gas)
{
    // The gas matters only in the O2 line, whose fourth character is the gas number 1..3, so the
    // fourth column reads П, Г, С and then that number.
    switch (parameter) {
    case CO:
        return QStringLiteral("   П     CO,   %          ");
    case CH:
        return QStringLiteral("   Г     CH, ppm          ");
    case CO2:
        return QStringLiteral("   С     CO2,  %          ");
    case O2:
        return QStringLiteral("   %1     O2,   %          ").arg(gas + 1);
    default:
        return QStringLiteral("         NOx,ppm          ");
    }
}

} // namespace

CalibrationTable EmptyCalibrationTable()
{
    CalibrationTable table;
    // Every cell starts as six blanks, including the reference and deviation cells of O2 and NOx,
    // which are never shown.
    for (auto& parameter : table)
        for (auto& gas : parameter)
            gas.fill(QString(CalibrationCellLength, u' '));
    return table;
}

QString DeviationText(double reading, double reference)
{
    // Only an exact 0, the value for a reference that was not read, gives ERROR.
    if (reference == 0) return QStringLiteral("ERROR");
    // For example, a reading of 1.05 against 1.00 gives 5.00, written with the system's decimal
    // separator.
    return SystemFormats::Fixed((reading - reference) * 100 / reference, 2)
        .left(CalibrationCellLength);
}

QString DeviationText(int32_t reading, int32_t reference)
{
    if (reference == 0) return QStringLiteral("ERROR");
    // 64 bits: the difference of two 32-bit numbers times 100 does not fit in 32.
    const qint64 numerator = (qint64(reading) - reference) * 100;
    // For example, 2100 ppm against 2000 ppm gives 10000 / 2000 = 5.00.
    return SystemFormats::Fixed(double(numerator) / reference, 2).left(CalibrationCellLength);
}

QString ProtocolTypeLine(const QString& type)
{
    // The type is trimmed so that it starts right after the product word's blank, at column 30
    // counted from 0, where ReadProtocolIdentity looks for it.
    return QStringLiteral("     Тип прибора:      ЗОРГАЛ ") + type.trimmed();
}

QString ProtocolSerialLine(const QString& serial)
{
    return QStringLiteral("     Зав.№ прибора:    ") + serial.trimmed();
}

QString ProtocolDateLine(const QDate& date)
{
    return QStringLiteral("     Дата:    ") + SystemFormats::ShortDate(date);
}

std::array<QString, 5> ProtocolBlockLines(const CalibrationTable& table, int gas)
{
    std::array<QString, 5> lines;
    // The loop uses CO..CO2 being 0..2, so p is also the index of the output line.
    for (int p = CO; p <= CO2; ++p)
        lines[p] = BlockLabel(p, gas) + Cell(table[p][gas][Reading]) + Blanks8 +
                   Cell(table[p][gas][Reference]) + Blanks8 + Cell(table[p][gas][Deviation]);
    // O2 and NOx lines end after their reading cell.
    for (int p : {O2, NOx})
        lines[p] = BlockLabel(p, gas) + Cell(table[p][gas][Reading]);
    return lines;
}

QStringList BuildCalibrationProtocol(const CalibrationTable& table, const ProtocolHeader& header)
{
    QStringList lines{
        QString(),
        QString(),
        QStringLiteral("  ") + header.OrgLine1,
        QStringLiteral("  ") + header.OrgLine2,
        ProtocolTypeLine(header.Type),
        ProtocolSerialLine(header.Serial),
        ProtocolDateLine(header.Date),
        QString(),
        QStringLiteral("                           Результаты анализа."),
        QString(9, u' ') + QString(52, u'_'),
        QStringLiteral("         Параметр       Показания        ПГС        Отклон.%"),
        QString(),
    };
    for (int gas = 0; gas < ReferenceGasCount; ++gas) {
        for (const QString& line : ProtocolBlockLines(table, gas))
            lines << line;
        lines << QString() << QString();
    }
    lines << QString(39, u' ') + QStringLiteral("Подпись:");
    return lines;
}

ProtocolIdentity ReadProtocolIdentity(const QStringList& lines)
{
    // value() gives an empty string for a missing line, and mid() past the end gives an empty
    // string, so a short file yields empty fields.
    const QString typeLine = lines.value(ProtocolLine::Type);
    const QString serialLine = lines.value(ProtocolLine::Serial);
    const QString serial = serialLine.mid(IdentityColumn, SerialLength).trimmed();
    // The product word at column 23 marks this program's layout; the type then starts one blank
    // after the word.
    if (typeLine.mid(IdentityColumn, ProductWord.size()) == ProductWord)
        return {typeLine.mid(IdentityColumn + ProductWord.size() + 1, TypeLength).trimmed(),
                serial};
    // Otherwise the older layout is assumed: five characters from column 23.
    return {typeLine.mid(IdentityColumn, OldTypeLength).trimmed(), serial};
}

void CalibrationProtocol::LoadReferenceGases(const ReadingsTable& readings)
{
    for (int gas = 0; gas < ReferenceGasCount; ++gas) {
        ReferenceGas& r = references_[gas];
        // These parsed values are what every later Capture computes deviations against; a value of
        // 0 makes its deviation ERROR.
        r.CO = ParseReading(ReferenceText(readings, CO, gas));
        r.CH = ParseWhole(ReferenceText(readings, CH, gas));
        r.CO2 = ParseReading(ReferenceText(readings, CO2, gas));
    }
    CopyReferenceTexts(readings);
}

void CalibrationProtocol::CopyReferenceTexts(const ReadingsTable& readings)
{
    for (int gas = 0; gas < ReferenceGasCount; ++gas)
        for (int p = CO; p <= CO2; ++p)
            table_[p][gas][Reference] = Cut(ReferenceText(readings, p, gas));
}

void CalibrationProtocol::Build(const ProtocolHeader& header)
{
    current_ = BuildCalibrationProtocol(table_, header);
}

void CalibrationProtocol::Capture(int gas, const ReadingsTable& readings, bool coCorrected,
                                  const QDate& date)
{
    // A gas outside 0..2 changes nothing, not even the undo chain.
    if (gas < 0 || gas >= ReferenceGasCount) return;
    // Undo brings back only the text; the table keeps the cells captured here.
    PushUndo();
    // Indexed in CalibrationParameter order. With coCorrected the corrected CO item is shown, and
    // ReadReadings gets the same flag for the CO deviation.
    const Line::ValueKey keys[CalibrationParameter::Count] = {
        coCorrected ? Line::Key::COCorrected : Line::Key::CO, Line::Key::CH, Line::Key::CO2,
        Line::Key::O2, Line::Key::NOx};
    for (int p = CO; p < CalibrationParameter::Count; ++p)
        table_[p][gas][Reading] = Cut(readings.At(keys[p].Group, keys[p].Item));
    const TReadings x = ReadReadings(readings, coCorrected);
    const ReferenceGas& r = references_[gas];
    table_[CO][gas][Deviation] = DeviationText(x.CO, r.CO);
    table_[CH][gas][Deviation] = DeviationText(x.CH, r.CH);
    table_[CO2][gas][Deviation] = DeviationText(x.CO2, r.CO2);
    // Only this gas's five lines and the date line are replaced; the other lines, including the
    // user's edits, stay.
    PutBlock(gas);
    SetDate(date);
}

void CalibrationProtocol::Clear(const ReadingsTable& readings, const ProtocolHeader& header)
{
    PushUndo();
    // Reference cells are not blanked here: CopyReferenceTexts refreshes them, while references_
    // keeps the values of the last LoadReferenceGases.
    for (auto& parameter : table_)
        for (auto& gas : parameter) {
            gas[Reading] = QString(CalibrationCellLength, u' ');
            gas[Deviation] = QString(CalibrationCellLength, u' ');
        }
    CopyReferenceTexts(readings);
    // Build replaces the whole text, edits included; the text from before is one Undo away.
    Build(header);
}

void CalibrationProtocol::Undo()
{
    if (!previous_) return;
    current_ = *previous_;
    // older_ is not cleared, so a second Undo gives the older text again; when older_ is empty,
    // previous_ becomes empty and CanUndo turns false.
    previous_ = older_;
}

void CalibrationProtocol::SetType(const QString& type, const QDate& date)
{
    // Only the type line and the date line are rewritten, with no undo step.
    Put(ProtocolLine::Type, ProtocolTypeLine(type));
    SetDate(date);
}

void CalibrationProtocol::SetSerial(const QString& serial, const QDate& date)
{
    Put(ProtocolLine::Serial, ProtocolSerialLine(serial));
    SetDate(date);
}

void CalibrationProtocol::SetDate(const QDate& date)
{
    Put(ProtocolLine::Date, ProtocolDateLine(date));
}

ProtocolIdentity CalibrationProtocol::Open(const QStringList& lines, const QDate& date)
{
    PushUndo();
    current_ = lines;
    // No method sets editable_ back to false.
    editable_ = true;
    const ProtocolIdentity identity = ReadProtocolIdentity(lines);
    // An older protocol's type line is rewritten in this layout, product word included, so a later
    // read takes the newer branch of ReadProtocolIdentity.
    Put(ProtocolLine::Type, ProtocolTypeLine(identity.Type));
    Put(ProtocolLine::Serial, ProtocolSerialLine(identity.Serial));
    SetDate(date);
    return identity;
}

void CalibrationProtocol::PushUndo()
{
    older_ = previous_;
    previous_ = current_;
}

void CalibrationProtocol::Put(int line, const QString& text)
{
    // A protocol opened from a short file, or emptied by the user, gets the lines it lacks.
    while (current_.size() <= line)
        current_ << QString();
    current_[line] = text;
}

void CalibrationProtocol::PutBlock(int gas)
{
    const std::array<QString, 5> lines = ProtocolBlockLines(table_, gas);
    for (int i = 0; i < 5; ++i)
        Put(ProtocolLine::Block(gas) + i, lines[i]);
}

QString ProtocolFileName(const QString& type, const QString& serial, const QDateTime& now)
{
    // The name holds month, day and time but no year, in the format MM-dd_hh-mm-ss.
    return SafeFileName(type.trimmed() + u'_' + serial.trimmed() + u'_' +
                        now.toString(QStringLiteral("MM-dd_hh-mm-ss")) + QStringLiteral(".txt"));
}

QString ProtocolFilePath(const QString& protokolDir, const QString& type, const QString& serial,
                         const QDateTime& now)
{
    return QDir(protokolDir).filePath(ProtocolFileName(type, serial, now));
}

ProtocolGenerateResult GenerateProtocol(const QString& path, const QStringList& lines,
                                        const std::function<bool(const QString&)>& ask,
                                        MessageSink& messages)
{
    ProtocolGenerateResult result;
    // ask is called only when the file exists; a "no" writes nothing and leaves Print false.
    if (QFileInfo::exists(path) && !ask(ExistingInstrumentQuestion.toString())) {
        messages.ShowMessage(NotSavedText.toString());
        return result;
    }
    const ReportFileResult saved = SaveReportLines(path, lines);
    result.Saved = saved.Ok;
    result.Error = saved.Error;
    // Print is set whether or not the save succeeded.
    result.Print = true;
    if (!saved) messages.ShowMessage(SaveFailedText.toString() + u'\n' + saved.Error);
    return result;
}

std::optional<QStringList> ReadProtocolFile(const QString& path)
{
    QStringList lines;
    // A failed read gives nullopt, never a partial list.
    if (!LoadReportLines(path, lines)) return std::nullopt;
    return lines;
}

PrintLayout ProtocolPrintLayout(const QStringList& lines, int fontHeightPx)
{
    const PrintFont font{QStringLiteral("Lucida console"), 12, false};
    // A negative height counts by its size: -16 or 16 px gives 1.5 × 16 = 24 before rounding.
    const int step = NearestPixel(1.5 * std::abs(fontHeightPx));
    PrintLayout layout;
    for (int i = 0; i < lines.size(); ++i)
        layout.push_back({lines[i], font, 200, 20 + i * step});
    return layout;
}
