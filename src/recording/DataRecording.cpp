#include "recording/DataRecording.h"

#include "common/SystemFormats.h"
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

DataRecorder::DataRecorder(QObject* parent) : QObject(parent)
{
    SetReadings({});
    timerZap_.setObjectName(QStringLiteral("TimerZap"));
    connect(&timerZap_, &QTimer::timeout, this, &DataRecorder::TimerZapTimer);
}

DataRecorder::~DataRecorder()
{
    CloseFile();
}

void DataRecorder::SetReadings(std::function<RecordReadings()> readings)
{
    readings_ = readings ? std::move(readings) : [] { return RecordReadings{}; };
}

void DataRecorder::Publish()
{
    if (TimerRuns()) {
        if (timerZap_.interval() != timerMs_) timerZap_.setInterval(timerMs_);
        if (!timerZap_.isActive()) timerZap_.start();
    } else {
        timerZap_.stop();
    }
    emit Changed();
}

void DataRecorder::SetIntervalSeconds(int seconds)
{
    intervalSeconds_ = seconds;
    if (state_ == RecordingState::Idle) timerMs_ = RecordTimerInterval(false, seconds);
    Publish();
}

bool DataRecorder::EnterInterval(const QString& text, const QLocale& locale)
{
    const std::optional<IntervalEntry> entry = ParseIntervalEntry(text, locale);
    if (!entry) return false;
    timerMs_ = entry->TimerMs;
    intervalSeconds_ = entry->Seconds;
    Publish();
    return true;
}

bool DataRecorder::Begin(bool opened)
{
    counter_ = 0;
    failureTold_ = false;
    if (!opened) {
        failureTold_ = true;
        const QString message = RecordFileFailure(file_.Path(), file_.ErrorString());
        CloseFile();
        emit Failed(message);
        return false;
    }
    state_ = RecordingState::Recording;
    timerMs_ = RecordTimerInterval(onePoint_, intervalSeconds_);
    return true;
}

bool DataRecorder::Start(const QString& path, const QString& header)
{
    const bool opened = file_.Create(path);
    const bool begun = Begin(opened);
    if (begun) Write(header, false);
    Publish();
    return begun;
}

bool DataRecorder::Open(const QString& path)
{
    const bool opened = file_.Append(path);
    const bool begun = Begin(opened);
    if (begun) Write(QString(), false);
    Publish();
    return begun;
}

void DataRecorder::PauseFile()
{
    state_ = RecordingState::Paused;
    Write(QString(), false);
}

std::optional<QString> DataRecorder::Pause()
{
    if (state_ != RecordingState::Recording) return std::nullopt;
    PauseFile();
    Publish();
    if (onePoint_) return std::nullopt;
    oneShotComment_ = true;
    return RecordTexts::PauseComment();
}

void DataRecorder::Continue()
{
    if (state_ == RecordingState::Paused) state_ = RecordingState::Recording;
    Publish();
}

void DataRecorder::CloseFile()
{
    file_.Close();
    state_ = RecordingState::Idle;
    timerMs_ = RecordTimerInterval(false, intervalSeconds_);
    counter_ = 0;
}

void DataRecorder::Stop()
{
    CloseFile();
    countdown_.Stop();
    Publish();
}

bool DataRecorder::Record(const RecordMarks& marks, const RecordSource& source,
                          const QString& commentField, int spinValue)
{
    if (state_ != RecordingState::Recording) return false;
    if (onePoint_) PauseFile();
    std::optional<QString> comment;
    if (CommentDue(marks.Extras[2], oneShotComment_))
        comment = CommentValue(commentField, spinValue);
    const int before = counter_;
    Write(DataRecordLine(marks, source, comment), true);
    return counter_ != before;
}

bool DataRecorder::Tick(const RecordMarks& marks, const RecordSource& source,
                        const QString& commentField, int spinValue)
{
    const bool written = Record(marks, source, commentField, spinValue);
    Publish();
    return written;
}

void DataRecorder::TimerZapTimer()
{
    static const ReadingsTable NoReadings;
    const RecordReadings readings = readings_();
    const RecordSource source{readings.Table ? *readings.Table : NoReadings, readings.CellPower,
                              readings.CellTemperature, timeText_, dateText_};
    Tick(marks_, source, commentField_, commentNumber_);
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
    emit Failed(RecordFileFailure(file_.Path(), file_.ErrorString()));
}

std::optional<GasCountdown::Show> DataRecorder::ClockTick(const QDateTime& now)
{
    timeText_ = QStringLiteral("   ") + SystemFormats::LongTime(now.time());
    dateText_ = QStringLiteral(" ") + SystemFormats::ShortDate(now.date());
    return countdown_.Tick(SecondsOfDay(now.time()));
}

void DataRecorder::BeginGasStep(int seconds, const QTime& now)
{
    RequestComment();
    countdown_.Begin(seconds, SecondsOfDay(now));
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
