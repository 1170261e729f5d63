// Arbitrary bytes as the number file NumGen1.dat, the rest of them as a serial number typed by
// hand: the record takes exactly its 320 bytes and writes them back unchanged, its numbers are the
// file's little-endian words, a number set changes only its own word, and the next serial number
// shown is the last one + 1 without ever overflowing.
#include "common/Text1251.h"
#include "reports/SerialNumbers.h"

#include <QtEndian>
#include <cstdlib>

namespace {

int32_t Word(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<int32_t>(bytes.constData() + offset);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's length, so that AddressSanitizer sees any read past its end.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<NumberRecord> read = NumberRecord::FromBytes(bytes);
    if (read.has_value() != (bytes.size() >= NumberRecord::Size)) abort();
    const NumberRecord record = read.value_or(NumberRecord());
    const QByteArray file = record.Bytes();
    if (file.size() != NumberRecord::Size) abort();
    if (read && file != bytes.first(NumberRecord::Size)) abort();
    if (!read && file != QByteArray(NumberRecord::Size, '\0')) abort();
    if (record.Last(NumberSeries::Lors) != Word(file, NumberRecord::LorsOffset) ||
        record.Last(NumberSeries::K7) != Word(file, NumberRecord::K7Offset) ||
        record.SensorMark() != Word(file, NumberRecord::SensorMarkOffset))
        abort();

    const DialogNumbers shown = DialogNumbersOf(record);
    const DialogCheck check =
        CheckDialogNumbers(QString::number(shown.K7), QString::number(shown.Lors));
    if (!check.Numbers || *check.Numbers != shown) abort();

    // Setting a number changes its word only, and reads back.
    NumberRecord changed = record;
    changed.SetLast(NumberSeries::K7, shown.Lors);
    changed.SetLast(NumberSeries::Lors, shown.K7);
    changed.SetSensorMark(~record.SensorMark());
    if (changed.Last(NumberSeries::K7) != shown.Lors ||
        changed.Last(NumberSeries::Lors) != shown.K7)
        abort();
    for (qsizetype at = 0; at < NumberRecord::Size; ++at) {
        const bool field =
            (at >= NumberRecord::LorsOffset && at < NumberRecord::LorsOffset + 4) ||
            (at >= NumberRecord::K7Offset && at < NumberRecord::K7Offset + 4) ||
            (at >= NumberRecord::SensorMarkOffset && at < NumberRecord::SensorMarkOffset + 4);
        if (!field && changed.Bytes()[at] != file[at]) abort();
    }
    if (NumberRecord::FromBytes(changed.Bytes()) != changed) abort();

    NumberPageState state;
    for (int model = 0; model < NumberModel::Count; ++model) {
        state.Model = model;
        const std::optional<ComposedType> composed = ComposeType(state, record);
        if (!composed ||
            composed->NextSerial != QString::number(qint64(record.Last(SeriesOf(model))) + 1))
            abort();
    }

    // The serial number typed by hand: shown as the whole number it is, or not at all.
    const QString typed = Text1251::Decode(bytes.mid(NumberRecord::Size));
    SerialTyped(state, typed);
    SetNumberPressed(state);
    if (const std::optional<ComposedType> composed = ComposeType(state, record)) {
        bool ok = false;
        const int32_t number = composed->NextSerial.toInt(&ok);
        if (!ok || QString::number(number) != composed->NextSerial) abort();
    }
    const DialogCheck typedCheck = CheckDialogNumbers(typed, typed);
    if (typedCheck.Numbers && typedCheck.Numbers->K7 != typedCheck.Numbers->Lors) abort();
    return 0;
}
