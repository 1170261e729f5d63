// Arbitrary bytes opened as a calibration record ("Открыть" of the page " НОМЕР "): the lines are
// kept as read, the serial and cell numbers are trimmed texts on one line, a record rebuilt from
// what was read gives the same back, and the page's state after opening takes the file's model
// and serial number.
#include "common/Text1251.h"
#include "reports/CoefficientRecords.h"

#include <cstdlib>

namespace {

bool Trimmed(const std::optional<QString>& text)
{
    return !text || (*text == text->trimmed() && !text->contains(QLatin1Char('\r')) &&
                     !text->contains(QLatin1Char('\n')));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's length, so that AddressSanitizer sees any read past its end.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = Text1251::SplitLines(bytes);

    const OpenedRecord record = ReadCalibrationRecord(lines);
    if (record.Lines != lines) abort();
    if (!Trimmed(record.Serial) || !Trimmed(record.OxygenCell) || !Trimmed(record.NOxCell)) abort();
    if (record.OxygenCell && record.OxygenCell->size() > 5) abort();
    if (record.OxygenCell.has_value() != record.SensorMark.has_value() ||
        record.OxygenCell.has_value() != record.NOxCell.has_value())
        abort();
    if (record.Model && (*record.Model < 0 || *record.Model >= NumberModel::Count)) abort();
    if (record.Model && !record.Serial) abort();
    if (!record.Model && (record.TFlag || record.SuffixTwo)) abort();

    // The head written again from what was read.
    QStringList rebuilt = lines;
    if (record.Serial) {
        const QString type =
            record.Model ? TypeTextOf(*record.Model, record.TFlag, record.SuffixTwo) : QString();
        SetRecordLine(rebuilt, RecordLine::Identity, RecordIdentityLine(type, *record.Serial));
    }
    if (record.OxygenCell)
        SetRecordLine(rebuilt, RecordLine::Cells,
                      RecordCellsLine(*record.OxygenCell, *record.SensorMark, *record.NOxCell));
    OpenedRecord again = ReadCalibrationRecord(rebuilt);
    again.Lines = lines;
    if (!(again == record)) abort();

    NumberPageState state;
    state.ReprintMode = true;
    ApplyOpenedRecord(state, record);
    if (!state.ManualNumber || state.ReprintMode) abort();
    if (record.Model && (state.Model != *record.Model || state.TFlag != record.TFlag ||
                         state.SuffixTwo != record.SuffixTwo))
        abort();
    if (state.TypedNumber != record.Serial.value_or(QString())) abort();
    // The page shows the serial number typed by hand only when it is a whole number.
    if (const std::optional<ComposedType> composed = ComposeType(state, NumberRecord()))
        if (composed->NextSerial.toLongLong() != state.TypedNumber.trimmed().toLongLong()) abort();
    return 0;
}
