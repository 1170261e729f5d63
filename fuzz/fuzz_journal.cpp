// Arbitrary bytes read the ways the journal reads what it did not write itself: as an exhaust
// test protocol, a calibration protocol and a coefficient record of the import (the records keep
// the lines as read, their texts are trimmed and on one line, their times valid), as the options
// file (written again, it reads back the same), as a password file and as a spill file (what it
// reads, written again, reads back the same); and as a typed search (the end of a prefix comes
// after it).
#include "common/Text1251.h"
#include "journal/JournalOptions.h"
#include "journal/JournalRecords.h"
#include "journal/JournalSpill.h"
#include "journal/JournalStore.h"

#include <cstdlib>

namespace {

bool OneTrimmedLine(const QString& text)
{
    return text == text.trimmed() && !text.contains(QLatin1Char('\r')) &&
           !text.contains(QLatin1Char('\n'));
}

template <typename Entry> void CheckCommon(const Entry& entry, const QStringList& lines)
{
    if (entry.Lines != lines) abort();
    if (!entry.Id.isEmpty() || !entry.Hash.isEmpty() || !entry.File.isEmpty()) abort();
    if (!entry.At.isNull() && !entry.At.isValid()) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's length, so that AddressSanitizer sees any read past its end.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = Text1251::SplitLines(bytes);

    if (const std::optional<ProtocolEntry> protocol = ProtocolEntryFromLines(lines)) {
        CheckCommon(*protocol, lines);
        for (const QString* text : {&protocol->VehicleNumber, &protocol->Owner, &protocol->Make,
                                    &protocol->Vin, &protocol->Additional})
            if (!OneTrimmedLine(*text) || text->size() > ExhaustReport::EntryLength) abort();
        for (const auto& column : protocol->Cells)
            for (const QString& cell : column)
                if (!OneTrimmedLine(cell) || cell.size() > ReportCellLength) abort();
    }
    if (const std::optional<InstrumentEntry> calibration = CalibrationEntryFromLines(lines)) {
        CheckCommon(*calibration, lines);
        if (calibration->Type.isEmpty() && calibration->Serial.isEmpty()) abort();
        for (const auto& gas : calibration->Deviation)
            for (const QString& deviation : gas)
                if (!OneTrimmedLine(deviation) || deviation.size() > CalibrationCellLength) abort();
    }
    if (const std::optional<InstrumentEntry> record =
            CoefficientEntryFromRecord(ReadCalibrationRecord(lines))) {
        CheckCommon(*record, lines);
        if (record->Serial.isEmpty() || record->Kind != InstrumentKind::CoefficientRecord) abort();
    }
    for (const std::optional<QDateTime>& at : {ProtocolDateTime(lines), RecordDateTime(lines)})
        if (at && !at->isValid()) abort();

    const JournalOptions options = ParseJournalOptions(bytes);
    if (options.Port < 1 || options.Port > 65535) abort();
    if (options.ConnectTimeout < 1 || options.ConnectTimeout > 60) abort();
    if (!(ParseJournalOptions(JournalOptionsText(options)) == options)) abort();

    if (const std::optional<QString> password = PasswordFromPassFile(
            bytes, QStringLiteral("db"), 5432, QStringLiteral("zorg"), QStringLiteral("zorg")))
        if (password->contains(QLatin1Char('\n'))) abort();

    const QVector<JournalEntry> spilled = ParseSpill(bytes);
    for (const JournalEntry& entry : spilled)
        if (IdOf(entry).isEmpty()) abort();
    if (ParseSpill(SpillText(spilled)) != spilled) abort();

    const QString typed = QString::fromUtf8(bytes);
    const QString end = PrefixEnd(VehicleSearchKey(typed));
    if (!end.isEmpty() && !(VehicleSearchKey(typed).toUcs4() < end.toUcs4())) abort();
    return 0;
}
