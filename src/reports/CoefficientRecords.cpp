/*
 * Builds, files, prints and reads back an analyser's calibration record as fixed-column text
 * lines. BuildCalibrationRecord fills three head lines and the coefficient listing into an 18-line
 * list. GenerateRecord writes that list to the main path and, optionally, to a shared copy, and
 * may issue the serial number under a lock while writing. ReadCalibrationRecord parses the head
 * lines back using the same prefixes and widths the writers use, so a change to one side must be
 * matched on the other.
 */
#include "reports/CoefficientRecords.h"

#include "common/SystemFormats.h"
#include "common/Text1251.h"
#include "reports/ReportFiles.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace {

// The reader locates the serial label at IdentityPrefix.size() + TypeWidth, so these constants fix
// the columns for both writing and reading.
const QString IdentityPrefix = QStringLiteral(" Данные калибровки прибора. Тип: ");
const QString SerialLabel = QStringLiteral(" Зав.№ ");
const QString CellsPrefix = QStringLiteral(" Кислородная ячейка №:  ");
const QString NOxLabel = QStringLiteral(" Ячейка NOx №:  ");
constexpr qsizetype TypeWidth = 10, OxygenWidth = 5;
const QString LabelRule = QStringLiteral("—————");
// Day 0 of the pickers' day count; PickerDate and PickerDays convert against it.
const QDate PickerEpoch(1899, 12, 30);
constexpr int MsPerDay = 24 * 60 * 60 * 1000;

// Grid rows of the record, in order: 0..8, 10..12, 14.
constexpr int ListedRows[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 14};

bool IsK7(int model)
{
    return SeriesOf(model) == NumberSeries::K7;
}

// Trims, then pads or cuts to exactly `width` (truncate is true), so whatever follows starts in a
// fixed column; for example, "К72Т.02" gets three trailing blanks to reach 10.
QString Fixed(const QString& text, qsizetype width)
{
    return text.trimmed().leftJustified(width, u' ', true);
}

// Writes one file of the record; on failure the user hears why.
bool WriteRecordFile(const QString& path, const QStringList& lines, MessageSink& messages,
                     QString& error)
{
    // An empty reason means the write succeeded; otherwise the reason stays in `error` and is
    // shown with the native path.
    error = Text1251::WriteLinesReason(path, lines);
    if (error.isEmpty()) return true;
    messages.ShowMessage(SaveFailedText.toString() + u'\n' + QDir::toNativeSeparators(path) +
                         QStringLiteral(": ") + error);
    return false;
}

// Keeps any paths already set in `result`, so the caller still sees which files were meant.
GenerateResult Refused(GenerateResult result, MessageSink& messages)
{
    messages.ShowMessage(NotSavedText.toString());
    result.Outcome = GenerateOutcome::Refused;
    return result;
}

// Model and switches from a type text this program composes: " К72Т.02" and the like.
void ReadType(const QString& type, OpenedRecord& record)
{
    // The first model whose word prefixes the type, and whose remainder after an optional 'Т' is
    // exactly ".01" or ".02", wins. With word W, "WТ.02" sets TFlag and SuffixTwo. When no model
    // matches, Model stays empty.
    for (int model = 0; model < NumberModel::Count; ++model) {
        const QString word = ModelWord(model);
        if (!type.startsWith(word)) continue;
        QString rest = type.mid(word.size());
        const bool t = rest.startsWith(u'Т');
        if (t) rest.remove(0, 1);
        if (rest != u".01" && rest != u".02") continue;
        record.Model = model;
        record.TFlag = t;
        record.SuffixTwo = rest == u".02";
        return;
    }
}

} // namespace

CoefficientRows CoefficientRowsOf(const ReadingsTable& table)
{
    CoefficientRows rows;
    // Cells outside the grid are dropped; a later call overwrites an earlier one cell by cell.
    const auto put = [&rows](const GridCells& cells) {
        for (const GridCell& cell : cells)
            if (cell.Row >= 0 && cell.Row < GridHeadings::CoefficientRows && cell.Col >= 0 &&
                cell.Col < GridHeadings::CoefficientCols)
                rows[cell.Row][cell.Col] = cell.Text;
    };
    // Headings go first so the table's values take precedence where both fill a cell.
    put(GridHeadings::Coefficient());
    put(CoefficientGridCells(table));
    return rows;
}

QString CoefficientLine(const std::array<QString, GridHeadings::CoefficientCols>& row)
{
    QString line;
    for (const QString& cell : row)
        line += QStringLiteral("  ") + cell.trimmed().leftJustified(11, u' ');
    return line;
}

QStringList CoefficientListing(const CoefficientRows& rows)
{
    QStringList lines;
    for (int row : ListedRows)
        lines << CoefficientLine(rows[row]);
    return lines;
}

void PutCoefficientListing(QStringList& memo, const CoefficientRows& rows)
{
    const QStringList lines = CoefficientListing(rows);
    for (int i = 0; i < lines.size(); ++i)
        SetRecordLine(memo, RecordLine::FirstCoefficient + i, lines[i]);
}

std::optional<QDate> PickerDate(double days)
{
    // The negated range test also rejects NaN; anything below 1, including day 0, means no date.
    // For example, 45000.75 floors to 45000 days after the epoch.
    if (!(days >= 1 && days < 3e6)) return std::nullopt; // also not a number
    return PickerEpoch.addDays(static_cast<qint64>(std::floor(days)));
}

double PickerDays(const QDate& date)
{
    // An invalid date becomes 0, which PickerDate reads back as no date.
    return date.isValid() ? static_cast<double>(PickerEpoch.daysTo(date)) : 0.0;
}

QTime PickerTime(double fraction)
{
    // A NaN or out-of-range fraction becomes midnight.
    if (!(fraction >= 0 && fraction < 1)) fraction = 0;
    // For example, 0.5 gives 43,200,000 ms, which is 12:00. A fraction just below 1 can round up
    // to a full day, which the clamp holds at 23:59:59.999.
    const int ms = static_cast<int>(std::lround(fraction * MsPerDay));
    return QTime(0, 0).addMSecs(std::min(ms, MsPerDay - 1));
}

double PickerFraction(const QTime& time)
{
    return time.isValid() ? time.msecsSinceStartOfDay() / double(MsPerDay) : 0.0;
}

QString RecordIdentityLine(const QString& type, const QString& serial)
{
    return IdentityPrefix + Fixed(type, TypeWidth) + SerialLabel + serial.trimmed();
}

QString RecordCellsLine(const QString& oxygenCell, bool sensorMark, const QString& noxCell)
{
    // Blanks of the mark's width keep the NOx label in the column where ReadCalibrationRecord
    // expects it.
    const QString mark =
        sensorMark ? SensorMarkText.toString() : QString(SensorMarkText.size(), u' ');
    return CellsPrefix + Fixed(oxygenCell, OxygenWidth) + mark + NOxLabel + noxCell.trimmed();
}

QString RecordDateLine(const QDate& date, const QTime& time)
{
    return QStringLiteral("            Дата: ") + SystemFormats::ShortDate(date) +
           QStringLiteral("  Время: ") + SystemFormats::LongTime(time);
}

QStringList EmptyRecord()
{
    QStringList lines;
    for (int i = 0; i < RecordLine::Count; ++i)
        lines << QString();
    return lines;
}

QStringList BuildCalibrationRecord(const RecordHead& head, const CoefficientRows& rows)
{
    QStringList lines = EmptyRecord();
    lines[RecordLine::Identity] = RecordIdentityLine(head.Type, head.Serial);
    lines[RecordLine::Cells] = RecordCellsLine(head.OxygenCell, head.SensorMark, head.NOxCell);
    lines[RecordLine::Date] = RecordDateLine(head.Date, head.Time);
    PutCoefficientListing(lines, rows);
    return lines;
}

void SetRecordLine(QStringList& memo, int line, const QString& text)
{
    // A negative index is ignored; a short memo is padded with empty lines up to `line`.
    if (line < 0) return;
    while (memo.size() <= line)
        memo << QString();
    memo[line] = text;
}

QString RecordFolder(const QString& coeffDir, int model)
{
    // The folder depends only on whether the model's series is K7.
    return QDir(coeffDir).filePath(IsK7(model) ? QStringLiteral("K72") : QStringLiteral("Lors"));
}

QString RecordFileName(int model, const QString& serial)
{
    // SafeFileName is applied to the whole name, prefix and extension included.
    return SafeFileName((IsK7(model) ? QStringLiteral("K72_") : QStringLiteral("Lors_")) +
                        serial.trimmed() + QStringLiteral(".txt"));
}

QString MainRecordPath(const QString& coeffDir, int model, const QString& serial)
{
    return QDir(RecordFolder(coeffDir, model)).filePath(RecordFileName(model, serial));
}

QString RecordCopyPath(const QString& sharedDir, const QString& serial)
{
    // The copy's name ignores the model and always uses the M1_ prefix.
    return QDir(sharedDir).filePath(
        QStringLiteral("DbKoeff/M1/") +
        SafeFileName(QStringLiteral("M1_") + serial.trimmed() + QStringLiteral(".txt")));
}

GenerateResult GenerateRecord(const GenerateRequest& request,
                              const std::function<bool(const QString&)>& ask, MessageSink& messages,
                              const NumberLockOptions& lock)
{
    GenerateResult result;
    result.MainPath = MainRecordPath(request.CoeffDir, request.Model, request.Serial);
    // The user is asked only when the file already exists; Cancel means nothing is written.
    if (QFileInfo::exists(result.MainPath) && !ask(ExistingInstrumentQuestion.toString()))
        return Refused(result, messages);
    if (request.CopyToNumGen) {
        result.CopyPath = RecordCopyPath(request.SharedDir, request.Serial);
        // The copy folder is created before asking about an existing copy. If that fails, the
        // result keeps its default Failed outcome.
        if (!QDir().mkpath(QFileInfo(result.CopyPath).path())) {
            result.Error = QStringLiteral("папка копии не создана");
            messages.ShowMessage(SaveFailedText.toString() + u'\n' +
                                 QDir::toNativeSeparators(QFileInfo(result.CopyPath).path()));
            return result;
        }
        if (QFileInfo::exists(result.CopyPath) && !ask(ExistingCopyQuestion.toString()))
            return Refused(result, messages);
    }

    QDir().mkpath(QFileInfo(result.MainPath).path());
    // Short-circuiting writes the copy only after the main file succeeds; `result.Error` keeps the
    // failing write's reason.
    const auto writeFiles = [&] {
        return WriteRecordFile(result.MainPath, request.Lines, messages, result.Error) &&
               (result.CopyPath.isEmpty() ||
                WriteRecordFile(result.CopyPath, request.Lines, messages, result.Error));
    };
    // A number typed by hand is written without involving the issuer.
    if (request.ManualNumber) {
        result.Outcome = writeFiles() ? GenerateOutcome::Saved : GenerateOutcome::Failed;
        return result;
    }

    bool expectedOk = false;
    // Automatic numbering needs a numeric serial: "1000" passes, "A12" fails and nothing is
    // written.
    const int32_t expected = request.Serial.trimmed().toInt(&expectedOk);
    if (!expectedOk) {
        result.Error = QStringLiteral("номер не число");
        messages.ShowMessage(SaveFailedText.toString());
        return result;
    }
    const NumberIssuer issue = request.Issuer ? request.Issuer : NumberIssuer(IssueNextNumber);
    // The issuer runs the callback to write the files while it holds the lock; the callback
    // ignores the issued number it is passed.
    const NumberFileResult issued = issue(
        request.NumberDir, SeriesOf(request.Model), expected, [&](int32_t) { return writeFiles(); },
        lock);
    result.Numbers = issued.Record;
    const QString said = NumberFileMessage(issued);
    if (!said.isEmpty()) messages.ShowMessage(said);
    switch (issued.Status) {
    case NumberFileStatus::Done:
    case NumberFileStatus::WriteFailed: // the record is filed; only the number file is not
        result.Outcome = GenerateOutcome::Saved;
        break;
    case NumberFileStatus::Taken:
        result.Outcome = GenerateOutcome::NumberTaken;
        break;
    case NumberFileStatus::Busy:
    case NumberFileStatus::NotUsed:
    case NumberFileStatus::Unavailable:
        result.Outcome = GenerateOutcome::Failed;
        // A write error from the callback takes precedence over the issuer's own error.
        if (result.Error.isEmpty()) result.Error = issued.Error;
        break;
    }
    return result;
}

PrintLayout RecordPrintLayout(const QStringList& lines, const QString& type, const QString& serial,
                              int year, int recordFontHeightPx, int labelFontHeightPx)
{
    const PrintFont recordFont{QStringLiteral("Lucida console"), 12, false};
    const PrintFont labelFont{QStringLiteral("Times new roman"), 8, true};
    // Font heights may come in negative; only their magnitude sets the steps.
    const int h1 = std::abs(recordFontHeightPx), h2 = std::abs(labelFontHeightPx);
    PrintLayout layout;
    // Each step moves y before placing, so with h1 = 16 the first line sits at 74 and the second
    // at 98.
    int y = 50;
    for (const QString& line : lines) {
        y += NearestPixel(1.5 * h1);
        layout.push_back({line, recordFont, 800, y});
    }
    y += NearestPixel(1.2 * h2);
    layout.push_back({LabelRule, labelFont, 10, y});
    // Type, serial and year each get one label line at x = 50.
    for (const QString& text : {type.trimmed(), serial.trimmed(), QString::number(year)}) {
        y += NearestPixel(1.3 * h2);
        layout.push_back({text, labelFont, 50, y});
    }
    y += NearestPixel(1.3 * h2);
    layout.push_back({LabelRule, labelFont, 10, y});
    return layout;
}

OpenedRecord ReadCalibrationRecord(const QStringList& lines)
{
    OpenedRecord record;
    record.Lines = lines;
    const QString identity = lines.value(RecordLine::Identity);
    // The serial label must follow the 10-character type field directly; otherwise Model and
    // Serial stay empty.
    const qsizetype serialAt = IdentityPrefix.size() + TypeWidth;
    if (identity.startsWith(IdentityPrefix) &&
        identity.mid(serialAt, SerialLabel.size()) == SerialLabel) {
        ReadType(identity.mid(IdentityPrefix.size(), TypeWidth).trimmed(), record);
        record.Serial = identity.mid(serialAt + SerialLabel.size()).trimmed();
    }
    const QString cells = lines.value(RecordLine::Cells);
    const qsizetype markAt = CellsPrefix.size() + OxygenWidth;
    // The NOx label sits after a mark field of the mark's full width, whether the mark is set or
    // blank.
    const qsizetype noxAt = markAt + SensorMarkText.size();
    if (cells.startsWith(CellsPrefix) && cells.mid(noxAt, NOxLabel.size()) == NOxLabel) {
        record.OxygenCell = cells.mid(CellsPrefix.size(), OxygenWidth).trimmed();
        // Only the exact mark text counts as set; blanks read as false.
        record.SensorMark = cells.mid(markAt, SensorMarkText.size()) == SensorMarkText;
        record.NOxCell = cells.mid(noxAt + NOxLabel.size()).trimmed();
    }
    return record;
}

std::optional<OpenedRecord> OpenRecordFile(const QString& path)
{
    QStringList lines;
    // An unreadable file yields nothing, and no message is shown here.
    if (!LoadReportLines(path, lines)) return std::nullopt;
    return ReadCalibrationRecord(lines);
}

void ApplyOpenedRecord(NumberPageState& state, const OpenedRecord& record)
{
    // Without a recognised model, the page keeps its current model and switches.
    if (record.Model) {
        state.Model = *record.Model;
        state.TFlag = record.TFlag;
        state.SuffixTwo = record.SuffixTwo;
    }
    // The opened serial counts as typed by hand, so GenerateRecord will not issue a number for it.
    state.ManualNumber = true;
    state.ReprintMode = false;
    if (record.Serial) state.TypedNumber = *record.Serial;
}
