#include "reports/SerialNumbers.h"

#include "common/BgrColours.h"
#include "common/SafeFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>
#include <QtEndian>
#include <limits>

namespace {

std::optional<int32_t> WholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int32_t>(value) : std::nullopt;
}

QString WithSlash(const QString& dir)
{
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

// Holds the lock beside the number file for its lifetime, once obtained.
class NumberFileLock {
public:
    NumberFileLock(const QString& numberDir, const NumberLockOptions& options)
        : lock_(QDir(numberDir).filePath(QLatin1String(NumberLockFileName)))
    {
        lock_.setStaleLockTime(options.StaleMs);
        QDir().mkpath(numberDir);
        QDeadlineTimer deadline(options.WaitMs);
        for (;;) {
            // A lock whose owner died (or older than the stale time) is taken over here.
            if (lock_.tryLock(0)) return;
            if (lock_.error() != QLockFile::LockFailedError) {
                error_ = lock_.error() == QLockFile::PermissionError
                             ? QStringLiteral("нет доступа к файлу блокировки")
                             : QStringLiteral("файл блокировки не создан");
                return;
            }
            const qint64 left = deadline.remainingTime();
            if (left == 0) break;
            if (options.Waiting && !options.Waiting(NumberFileBusyText.toString())) break;
            QThread::msleep(static_cast<unsigned long>(
                left < 0 ? options.StepMs : std::min<qint64>(left, options.StepMs)));
        }
        error_ = QStringLiteral("файл номеров занят");
    }
    bool Locked() const { return lock_.isLocked(); }
    const QString& Error() const { return error_; }

private:
    QLockFile lock_;
    QString error_;
};

NumberFileResult Busy(const NumberFileLock& lock, const QString& numberDir)
{
    NumberFileResult result;
    result.Status = NumberFileStatus::Busy;
    result.Record = ReadNumberFile(numberDir);
    result.Error = lock.Error();
    return result;
}

// Writes `result.Record` and sets the status from the outcome.
void WriteRecord(const QString& numberDir, NumberFileResult& result)
{
    result.Error = WriteFileSafelyReason(NumberFilePath(numberDir), result.Record.Bytes());
    result.Status = result.Error.isEmpty() ? NumberFileStatus::Done : NumberFileStatus::WriteFailed;
}

} // namespace

QString ModelWord(int model)
{
    switch (model) {
    case NumberModel::K72:
        return QStringLiteral("К72");
    case NumberModel::K71:
        return QStringLiteral("К71");
    case NumberModel::Lors:
        return QStringLiteral("Lors");
    case NumberModel::K73:
        return QStringLiteral("К73");
    case NumberModel::Other:
        return QStringLiteral("---");
    default:
        return {};
    }
}

NumberSeries SeriesOf(int model)
{
    return model == NumberModel::Lors || model == NumberModel::Other ? NumberSeries::Lors
                                                                     : NumberSeries::K7;
}

NumberRecord::NumberRecord() : bytes_(Size, '\0') {}

std::optional<NumberRecord> NumberRecord::FromBytes(QByteArrayView bytes)
{
    if (bytes.size() < Size) return std::nullopt;
    NumberRecord record;
    record.bytes_ = bytes.first(Size).toByteArray();
    return record;
}

int32_t NumberRecord::Field(qsizetype offset) const
{
    return qFromLittleEndian<int32_t>(bytes_.constData() + offset);
}

void NumberRecord::SetField(qsizetype offset, int32_t value)
{
    qToLittleEndian<int32_t>(value, bytes_.data() + offset);
}

int32_t NumberRecord::Last(NumberSeries series) const
{
    return Field(series == NumberSeries::K7 ? K7Offset : LorsOffset);
}

void NumberRecord::SetLast(NumberSeries series, int32_t number)
{
    SetField(series == NumberSeries::K7 ? K7Offset : LorsOffset, number);
}

QString SharedNumberFolder(const QString& programDir)
{
    const QString program =
        QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(programDir)).absoluteFilePath());
    return WithSlash(QDir(QFileInfo(program).path()).filePath(QStringLiteral("NumGen")));
}

QString NumberFolder(const QString& programDir, bool shared)
{
    return shared ? SharedNumberFolder(programDir) : WithSlash(programDir);
}

QString NumberFilePath(const QString& numberDir)
{
    return QDir(numberDir).filePath(QLatin1String(NumberFileName));
}

NumberRecord ReadNumberFile(const QString& numberDir)
{
    QFile file(NumberFilePath(numberDir));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.read(NumberRecord::Size);
    if (file.error() != QFileDevice::NoError) return {};
    return NumberRecord::FromBytes(bytes).value_or(NumberRecord());
}

LoadedNumbers LoadNumbers(const QString& programDir, bool shared)
{
    LoadedNumbers loaded{NumberFolder(programDir, shared), {}};
    if (shared) QDir().mkpath(loaded.NumberDir);
    loaded.Record = ReadNumberFile(loaded.NumberDir);
    return loaded;
}

QString NumberFileMessage(const NumberFileResult& result)
{
    switch (result.Status) {
    case NumberFileStatus::WriteFailed:
        return QStringLiteral("Диск защищен от записи !");
    case NumberFileStatus::Busy:
        return QStringLiteral("Файл номеров занят другим рабочим местом: номер не выдан.");
    case NumberFileStatus::Taken:
        return QStringLiteral("Этот номер уже выдан другим рабочим местом. Следующий номер: %1.")
            .arg(result.Number);
    case NumberFileStatus::Unavailable:
        return result.Error;
    case NumberFileStatus::Done:
    case NumberFileStatus::NotUsed:
        break;
    }
    return {};
}

NumberFileResult SaveNumbers(const QString& numberDir, const NumberRecord& record,
                             const NumberLockOptions& options)
{
    const NumberFileLock lock(numberDir, options);
    if (!lock.Locked()) return Busy(lock, numberDir);
    NumberFileResult result;
    result.Record = record;
    WriteRecord(numberDir, result);
    return result;
}

NumberFileResult IssueNextNumber(const QString& numberDir, NumberSeries series,
                                 std::optional<int32_t> expected,
                                 const std::function<bool(int32_t number)>& useNumber,
                                 const NumberLockOptions& options)
{
    const NumberFileLock lock(numberDir, options);
    if (!lock.Locked()) return Busy(lock, numberDir);
    NumberFileResult result;
    result.Record = ReadNumberFile(numberDir);
    const int32_t last = result.Record.Last(series);
    if (last == std::numeric_limits<int32_t>::max()) {
        result.Status = NumberFileStatus::NotUsed;
        result.Error = QStringLiteral("номера серии исчерпаны");
        return result;
    }
    result.Number = last + 1;
    if (expected && *expected != result.Number) {
        result.Status = NumberFileStatus::Taken;
        return result;
    }
    if (useNumber && !useNumber(result.Number)) {
        result.Status = NumberFileStatus::NotUsed;
        return result;
    }
    result.Record.SetLast(series, result.Number);
    WriteRecord(numberDir, result);
    return result;
}

NumberFileResult RecordIssuedNumber(const QString& numberDir, NumberSeries series, int32_t number,
                                    const NumberLockOptions& options)
{
    const NumberFileLock lock(numberDir, options);
    if (!lock.Locked()) return Busy(lock, numberDir);
    NumberFileResult result;
    result.Record = ReadNumberFile(numberDir);
    result.Record.SetLast(series, number);
    result.Number = number;
    WriteRecord(numberDir, result);
    return result;
}

DialogNumbers DialogNumbersOf(const NumberRecord& record)
{
    return {record.Last(NumberSeries::K7), record.Last(NumberSeries::Lors)};
}

DialogCheck CheckDialogNumbers(const QString& k7Text, const QString& lorsText)
{
    const std::optional<int32_t> k7 = WholeNumber(k7Text);
    const std::optional<int32_t> lors = WholeNumber(lorsText);
    DialogCheck check;
    check.K7Colour = k7 ? Bgr::Olive : Bgr::Red;
    check.LorsColour = lors ? Bgr::Olive : Bgr::Red;
    if (k7 && lors) check.Numbers = DialogNumbers{*k7, *lors};
    return check;
}

NumberFileResult StoreDialogNumbers(const QString& numberDir, const DialogNumbers& shown,
                                    const DialogNumbers& entered, const NumberLockOptions& options)
{
    const NumberFileLock lock(numberDir, options);
    if (!lock.Locked()) return Busy(lock, numberDir);
    NumberFileResult result;
    result.Record = ReadNumberFile(numberDir);
    if (entered.K7 != shown.K7) result.Record.SetLast(NumberSeries::K7, entered.K7);
    if (entered.Lors != shown.Lors) result.Record.SetLast(NumberSeries::Lors, entered.Lors);
    WriteRecord(numberDir, result);
    return result;
}

QString TypeTextOf(int model, bool tFlag, bool suffixTwo)
{
    return u' ' + ModelWord(model) + (tFlag ? QStringLiteral("Т") : QString()) +
           (suffixTwo ? QStringLiteral(".02") : QStringLiteral(".01"));
}

std::optional<ComposedType> ComposeType(const NumberPageState& state, const NumberRecord& record)
{
    ComposedType composed;
    composed.TypeText = TypeTextOf(state.Model, state.TFlag, state.SuffixTwo);
    if (state.ManualNumber) {
        const std::optional<int32_t> typed = WholeNumber(state.TypedNumber);
        if (!typed) return std::nullopt;
        composed.NextSerial = QString::number(*typed);
    } else if (state.ReprintMode) {
        composed.NextSerial = state.LastPrintedSerial;
    } else {
        composed.NextSerial = QString::number(qint64(record.Last(SeriesOf(state.Model))) + 1);
    }
    composed.TCaption = state.TFlag ? QStringLiteral("- t") : QStringLiteral("T");
    composed.SuffixCaption = state.SuffixTwo ? QStringLiteral(".01") : QStringLiteral(".02");
    return composed;
}

NumberPageControls ControlsFor(const NumberPageState& state)
{
    return {state.ManualNumber, state.SwitchUnlocked, state.SwitchUnlocked, state.SwitchUnlocked};
}

void ChangeNumberPressed(NumberPageState& state, const QString& serialText)
{
    state.ManualNumber = true;
    state.TypedNumber = serialText;
}

void SetNumberPressed(NumberPageState& state)
{
    state.ManualNumber = true;
}

void CurrentNumberPressed(NumberPageState& state)
{
    state.ManualNumber = false;
}

void SerialTyped(NumberPageState& state, const QString& text)
{
    state.TypedNumber = text;
}

ReprintChoice ReprintChoiceFor(const NumberPageState& state)
{
    if (state.ManualNumber) return ReprintChoice::PrintCurrent;
    const QString last = state.LastPrintedSerial.trimmed();
    if (last.isEmpty() || last == u"0") return ReprintChoice::Refused;
    return ReprintChoice::ReprintLast;
}

void StartReprint(NumberPageState& state)
{
    state.ReprintMode = true;
}

bool RecordPrinted(NumberPageState& state, const QString& typeText, const QString& serial,
                   const QStringList& lines)
{
    state.LastPrintedType = typeText;
    state.LastPrintedSerial = serial;
    state.LastPrintedLines = lines;
    const bool wasSpecial = state.ReprintMode || state.ManualNumber;
    state.ReprintMode = false;
    state.ManualNumber = false;
    return wasSpecial;
}
