#include "recording/DataRecording.h"

#include "common/Text1251.h"

#include <QDir>
#include <QFileInfo>

bool RecordFile::OpenAs(const QString& path, QIODevice::OpenMode mode)
{
    Close();
    error_.clear();
    file_.setFileName(path);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        error_ = QStringLiteral("не удалось создать папку ") + QDir::toNativeSeparators(folder);
        return false;
    }
    if (file_.open(mode)) return true;
    error_ = file_.errorString();
    return false;
}

bool RecordFile::Create(const QString& path)
{
    return OpenAs(path, QIODevice::WriteOnly | QIODevice::Truncate);
}

bool RecordFile::Append(const QString& path)
{
    return OpenAs(path, QIODevice::WriteOnly | QIODevice::Append);
}

bool RecordFile::WriteLine(const QString& line)
{
    if (!file_.isOpen()) {
        error_ = QStringLiteral("файл не открыт");
        return false;
    }
    const QByteArray bytes = Text1251::Encode(line) + "\r\n";
    // Flushed line by line: a record counted must already be the system's, not Qt's buffer.
    if (file_.write(bytes) == bytes.size() && file_.flush()) return true;
    error_ = file_.errorString();
    file_.unsetError();
    return false;
}

void RecordFile::Close()
{
    if (file_.isOpen()) file_.close();
}

QString RecordFileFailure(const QString& path, const QString& reason)
{
    return QStringLiteral("Данные не записаны в файл ") + QDir::toNativeSeparators(path) +
           QStringLiteral(": ") + reason;
}

bool WriteRecordFile(const QString& path, const QStringList& lines, MessageSink& sink)
{
    RecordFile file;
    bool ok = file.Create(path);
    for (qsizetype i = 0; ok && i < lines.size(); ++i)
        ok = file.WriteLine(lines[i]);
    if (!ok) sink.ShowMessage(RecordFileFailure(path, file.ErrorString()));
    file.Close();
    return ok;
}

RecordingControls ControlsFor(RecordingState state)
{
    RecordingControls c;
    if (state == RecordingState::Idle) return c;
    c.StartShown = false;
    c.StopShown = true;
    c.PrefixEnabled = false;
    c.OpenEnabled = false;
    c.PauseShown = state == RecordingState::Recording;
    c.PauseEnabled = true;
    c.ContinueShown = state == RecordingState::Paused;
    return c;
}

void DataRecorder::SetIntervalSeconds(int seconds)
{
    intervalSeconds_ = seconds;
    if (state_ == RecordingState::Idle) timerMs_ = RecordTimerInterval(false, seconds);
}

bool DataRecorder::EnterInterval(const QString& text, const QLocale& locale)
{
    const std::optional<IntervalEntry> entry = ParseIntervalEntry(text, locale);
    if (!entry) return false;
    timerMs_ = entry->TimerMs;
    intervalSeconds_ = entry->Seconds;
    return true;
}

bool DataRecorder::Begin(bool opened)
{
    counter_ = 0;
    failureTold_ = false;
    if (!opened) {
        sink_.ShowMessage(RecordFileFailure(file_.Path(), file_.ErrorString()));
        failureTold_ = true;
        Stop();
        return false;
    }
    state_ = RecordingState::Recording;
    timerMs_ = RecordTimerInterval(onePoint_, intervalSeconds_);
    return true;
}

bool DataRecorder::Start(const QString& path, const QString& header)
{
    const bool opened = file_.Create(path);
    if (!Begin(opened)) return false;
    Write(header, false);
    return true;
}

bool DataRecorder::Open(const QString& path)
{
    const bool opened = file_.Append(path);
    if (!Begin(opened)) return false;
    Write(QString(), false);
    return true;
}

std::optional<QString> DataRecorder::Pause()
{
    if (state_ != RecordingState::Recording) return std::nullopt;
    state_ = RecordingState::Paused;
    Write(QString(), false);
    if (onePoint_) return std::nullopt;
    oneShotComment_ = true;
    return RecordTexts::PauseComment();
}

void DataRecorder::Continue()
{
    if (state_ == RecordingState::Paused) state_ = RecordingState::Recording;
}

void DataRecorder::Stop()
{
    file_.Close();
    state_ = RecordingState::Idle;
    timerMs_ = RecordTimerInterval(false, intervalSeconds_);
    counter_ = 0;
}

bool DataRecorder::Tick(const RecordMarks& marks, const RecordSource& source,
                        const QString& commentField, int spinValue)
{
    if (state_ != RecordingState::Recording) return false;
    if (onePoint_) Pause();
    std::optional<QString> comment;
    if (CommentDue(marks.Extras[2], oneShotComment_))
        comment = CommentValue(commentField, spinValue);
    const int before = counter_;
    Write(RecordLine(marks, source, comment), true);
    return counter_ != before;
}

void DataRecorder::Write(const QString& line, bool counted)
{
    if (file_.WriteLine(line)) {
        if (counted) ++counter_;
        return;
    }
    // Told once per file: a full disk would otherwise raise a message every second.
    if (failureTold_) return;
    failureTold_ = true;
    sink_.ShowMessage(RecordFileFailure(file_.Path(), file_.ErrorString()));
}

void GasCountdown::Begin(int seconds, int now)
{
    active_ = true;
    remaining_ = seconds;
    reference_ = now;
}

std::optional<GasCountdown::Show> GasCountdown::Tick(int now)
{
    if (!active_) return std::nullopt;
    if (remaining_ < 1) return Show{std::nullopt, true};
    // Past midnight the time of day starts again from 0: count that tick as one second.
    remaining_ -= now < reference_ ? 1 : now - reference_;
    reference_ = now;
    return Show{QStringLiteral("  ") + QString::number(remaining_), false};
}
