#pragma once
// The data recording's file and states: Start, Pause, Continue, Stop and Open as the buttons of
// the group " Запись данных в файл " drive them, the record timer and its interval, the record
// counter and the gas-step countdown. The window asks the overwrite question and shows what comes
// back; everything else happens here.

#include "common/MessageSink.h"
#include "recording/DataLines.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

// A text file written line by line: Windows-1251, CR LF, every line handed to the system as soon
// as it is written, so a crash or a pulled plug loses no line already counted.
class RecordFile {
public:
    // Creates or empties the file; makes its folder first.
    bool Create(const QString& path);
    // Opens the file for appending (made when missing); makes its folder first.
    bool Append(const QString& path);
    bool WriteLine(const QString& line);
    void Close();
    bool IsOpen() const { return file_.isOpen(); }
    QString Path() const { return file_.fileName(); }
    // The system's reason for the last failure.
    QString ErrorString() const { return error_; }

private:
    bool OpenAs(const QString& path, QIODevice::OpenMode mode);
    QFile file_;
    QString error_;
};

// The message for a recording file that could not be opened or written.
QString RecordFileFailure(const QString& path, const QString& reason);

// Writes a whole file through `RecordFile` (the coefficients export); a failure is told once.
bool WriteRecordFile(const QString& path, const QStringList& lines, MessageSink& sink);

enum class RecordingState { Idle, Recording, Paused };

// What the buttons of the group show in a state.
struct RecordingControls {
    bool StartShown = true;
    bool StopShown = false;
    bool PauseShown = true;
    bool PauseEnabled = false;
    bool ContinueShown = false;
    bool PrefixEnabled = true; // Edit14Z
    bool OpenEnabled = true;
    bool operator==(const RecordingControls&) const = default;
};
RecordingControls ControlsFor(RecordingState state);

// The gas-step countdown, ticked by the readings timer; times are seconds of the day.
class GasCountdown {
public:
    void Begin(int seconds, int now);
    void Stop() { active_ = false; }
    bool Active() const { return active_; }
    int Remaining() const { return remaining_; }

    struct Show {
        std::optional<QString> Text; // nothing: the display keeps its text
        bool Red = false;
    };
    // Nothing while inactive.
    std::optional<Show> Tick(int now);

private:
    bool active_ = false;
    int remaining_ = 0;
    int reference_ = 0;
};

// The analyser's part of a record, read at each tick of the record timer.
struct RecordReadings {
    const ReadingsTable* Table = nullptr; // nothing: an empty table
    std::optional<QString> CellPower;     // the thermostat's texts, as `RecordSource` has them
    std::optional<QString> CellTemperature;
};

// The data recording: its file, its state, the record timer `TimerZap`, the record counter and
// the gas-step countdown. The page shows what it holds and forwards the clicks and what the user
// ticks and types for the records (`SetMarks`, `SetCommentField`, `SetCommentNumber`); the
// readings come through a source its owner sets once. A failure to open or write the file is
// said through `Failed`, once per file.
class DataRecorder : public QObject {
    Q_OBJECT
public:
    explicit DataRecorder(QObject* parent = nullptr);
    // Closes the file with every record in it.
    ~DataRecorder() override;

    // The whole seconds of the interval setting and the one-point flag, as the settings keep them.
    void SetIntervalSeconds(int seconds);
    int IntervalSeconds() const { return intervalSeconds_; }
    void SetOnePoint(bool on) { onePoint_ = on; }
    bool OnePoint() const { return onePoint_; }

    // An interval typed or chosen: the timer takes it at once, the setting its whole seconds.
    // False for a text that is no interval (the window says `RecordTexts::BadEntry()`).
    bool EnterInterval(const QString& text, const QLocale& locale);

    // "Коммент." and a gas chosen: the next record carries the comment once.
    void RequestComment() { oneShotComment_ = true; }
    bool CommentRequested() const { return oneShotComment_; }

    // Start after the overwrite question: creates the file (and its folder) and writes the header.
    // A file that cannot be made is told and the recording stays idle.
    bool Start(const QString& path, const QString& header);
    // Appends to a chosen file: an empty line, no header. As Start when it cannot be opened.
    bool Open(const QString& path);
    // Writes the empty line and stops the timer. Returns the text the comment field takes, if any
    // (the first record after Continue is marked "пауза"; not in one-point mode).
    std::optional<QString> Pause();
    void Continue();
    // " Законч.": the file closed, the counter and the gas-step countdown stopped.
    void Stop();

    // One record (in one-point mode after a pause). True when the line reached the file; only
    // such lines are counted.
    bool Tick(const RecordMarks& marks, const RecordSource& source, const QString& commentField,
              int spinValue);
    // One tick of `TimerZap`: `Tick` with what the page holds and the readings of the source.
    void TimerZapTimer();

    RecordingState State() const { return state_; }
    RecordingControls Controls() const { return ControlsFor(state_); }
    int Counter() const { return counter_; }
    int TimerInterval() const { return timerMs_; }
    // Whether the record timer should run now; never with an interval of 0.
    bool TimerRuns() const
    {
        return state_ == RecordingState::Recording && RecordTimerFires(timerMs_);
    }
    const QTimer& TimerZap() const { return timerZap_; }
    // Records are being written: the timer runs (not while paused, nor with an interval of 0).
    bool Recording() const { return timerZap_.isActive(); }
    QString Path() const { return file_.Path(); }

    // What the page holds for the records: the ticks of the three lists, the comment field and
    // the comment number beside it.
    void SetMarks(const RecordMarks& marks) { marks_ = marks; }
    const RecordMarks& Marks() const { return marks_; }
    void SetCommentField(const QString& text) { commentField_ = text; }
    void SetCommentNumber(int number) { commentNumber_ = number; }
    // Where the records read the analyser's values; an empty function reads an empty table.
    void SetReadings(std::function<RecordReadings()> readings);

    // The clock tick of the readings display: the date and time the records carry (as the page
    // shows them) and the gas-step countdown. What the countdown shows, if anything.
    std::optional<GasCountdown::Show> ClockTick(const QDateTime& now);
    QString TimeText() const { return timeText_; }
    QString DateText() const { return dateText_; }
    // "OK": the next gas step; its comment goes into the next record and the countdown begins.
    void BeginGasStep(int seconds, const QTime& now);
    int CountdownRemaining() const { return countdown_.Remaining(); }

signals:
    // The state, the counter or the timer may have changed: a view shows them again.
    void Changed();
    // The file could not be opened or written (the message names it and the system's reason).
    void Failed(const QString& message);

private:
    bool Begin(bool opened);
    void CloseFile();
    void PauseFile();
    bool Record(const RecordMarks& marks, const RecordSource& source, const QString& commentField,
                int spinValue);
    void Write(const QString& line, bool counted);
    // The timer as the state wants it, then `Changed`.
    void Publish();

    RecordFile file_;
    RecordingState state_ = RecordingState::Idle;
    int intervalSeconds_ = 1;
    int timerMs_ = 1000;
    int counter_ = 0;
    bool onePoint_ = false;
    bool oneShotComment_ = false;
    bool failureTold_ = false;

    QTimer timerZap_;
    RecordMarks marks_;
    QString commentField_;
    int commentNumber_ = 1;
    std::function<RecordReadings()> readings_;
    QString timeText_, dateText_;
    GasCountdown countdown_;
};
