/*
 * Runs the graph recording. The timer's timeout calls TimerGRPTimer, which reads the options, the
 * clock and the current readings through the sources, passes them to the model and turns the
 * tick's result into signals and a possible stop. The recording, frozen and unsaved flags change
 * only through their setters, and each setter signals only on a real change. Clearing, loading,
 * the title and file names all take their date and time from the clock set with SetClock, so a
 * replaced clock governs all of them. Saves clear the unsaved flag only when the file result tests
 * true.
 */
#include "recording/GraphRecorder.h"

#include <algorithm>
#include <exception>

namespace {

// One empty report shared by every default Report source, so the reference that source returns
// stays valid after the call.
const ExhaustReport& NoReport()
{
    static const ExhaustReport empty;
    return empty;
}

} // namespace

GraphRecorder::GraphRecorder(QObject* parent) : QObject(parent)
{
    // Defaults go in before anything can call a source, so Options, Readings and Report are never
    // empty functions.
    SetSources({});
    SetClock({});
    timerGRP_.setObjectName(QStringLiteral("TimerGRP"));
    connect(&timerGRP_, &QTimer::timeout, this, &GraphRecorder::TimerGRPTimer);
}

void GraphRecorder::SetSources(GraphSources sources)
{
    // Each missing source is filled in on its own, so a caller may set only some of them.
    if (!sources.Options) sources.Options = [] { return GraphSettings{}; };
    if (!sources.Readings) sources.Readings = [] { return std::optional<TReadings>(); };
    if (!sources.Report) sources.Report = []() -> const ExhaustReport& { return NoReport(); };
    sources_ = std::move(sources);
}

void GraphRecorder::SetClock(std::function<QDateTime()> now)
{
    // An empty clock falls back to the system's local date and time.
    now_ = now ? std::move(now) : [] { return QDateTime::currentDateTime(); };
}

void GraphRecorder::SetRecording(bool on)
{
    // A repeated Start or Stop therefore does not notify listeners a second time.
    if (recording_ == on) return;
    recording_ = on;
    emit RecordingChanged(on);
}

void GraphRecorder::SetFrozen(bool frozen)
{
    if (frozen_ == frozen) return;
    frozen_ = frozen;
    emit FrozenChanged(frozen);
}

void GraphRecorder::SetUnsaved(bool unsaved)
{
    if (unsaved_ == unsaved) return;
    unsaved_ = unsaved;
    emit UnsavedChanged(unsaved);
}

void GraphRecorder::Start()
{
    SetFrozen(false);
    // The flags are set after the timer starts, but a timeout is delivered only through the event
    // loop, so listeners see the new state before the first point.
    timerGRP_.start();
    SetUnsaved(true);
    SetRecording(true);
}

void GraphRecorder::Stop()
{
    timerGRP_.stop();
    SetRecording(false);
}

void GraphRecorder::TimerGRPTimer()
{
    // Options are read afresh on every tick, so changed settings reach the model without
    // ApplySettings; only the timer interval waits for ApplySettings.
    const GraphSettings options = Options();
    const QTime now = Now().time();
    GraphTick tick;
    try {
        // Readings from before the link went silent are not measurements of this moment.
        const std::optional<TReadings> readings = sources_.Readings();
        tick = readings ? model_.Tick(*readings, now, options)
                        : model_.TickWithoutValues(now, options);
        if (tick.Added > 0) emit PointAdded();
    } catch (const std::exception&) {
        // A tick that failed loses only its own point.
    }
    // After a caught exception, tick is still its default (Added 0, Stopped false), so the failed
    // tick neither signals nor stops the recording.
    if (tick.Stopped) {
        // Stop runs before Full, so handlers of Full already see the timer halted and Recording
        // false.
        Stop();
        emit Full();
    }
}

void GraphRecorder::ClearModel()
{
    model_.ClearGraph(Now().date(), Options().PointsOnScreen);
    SetFrozen(false);
    SetUnsaved(false);
}

void GraphRecorder::Clear()
{
    ClearModel();
    emit Cleared();
    RefreshTitle();
}

void GraphRecorder::RefreshTitle()
{
    const QDate today = Now().date();
    // The model's date and the title's date come from one clock reading, so they always agree.
    model_.SetDate(today);
    title_ = GraphTitle(sources_.Report(), today);
    emit TitleChanged(title_);
}

void GraphRecorder::ApplySettings()
{
    const GraphSettings options = Options();
    // A zero or negative interval from the settings is raised to 1 ms, because a QTimer with
    // interval 0 fires whenever the event queue is empty.
    timerGRP_.setInterval(std::max(1, options.TimerInterval));
    model_.ApplySettings(options);
    emit ModelChanged();
}

void GraphRecorder::ShiftByOneCleared()
{
    model_.ShiftByOneCleared(Options());
}

void GraphRecorder::PanAxis(double min, double max)
{
    model_.PanAxis(min, max);
}

std::optional<GraphCursor> GraphRecorder::PointAt(double x)
{
    // While recording, no cursor is given and the fields keep showing the live readings.
    if (recording_) return std::nullopt;
    std::optional<GraphCursor> cursor = model_.CursorAt(x, Scales());
    // A Failed cursor is still returned so the caller can react, but only a complete point freezes
    // the fields.
    if (cursor && !cursor->Failed) SetFrozen(true);
    return cursor;
}

DanTexts GraphRecorder::Vehicle() const
{
    const ExhaustReport& report = sources_.Report();
    return {report.VehicleNumber, report.Owner};
}

QString GraphRecorder::ProposedFileName() const
{
    return ProposedGraphFileName(Vehicle(), Now());
}

GraphFileResult GraphRecorder::SaveDan(const QString& path, DanOverflow overflow)
{
    const GraphFileResult result = SaveDanFile(path, model_, Scales(), Vehicle(), overflow);
    // Any result that tests false leaves the unsaved flag as it was.
    if (result) SetUnsaved(false);
    return result;
}

GraphFileResult GraphRecorder::SaveText(const QString& path)
{
    const GraphFileResult result =
        SaveGraphText(path, GraphTextLines(model_, Scales(), title_, {}));
    if (result) SetUnsaved(false);
    return result;
}

void GraphRecorder::PictureSaved()
{
    SetUnsaved(false);
}

DanLoad GraphRecorder::Open(const QString& path)
{
    const DanLoad load = LoadDanFile(path, Scales());
    // A refused file is returned as read and the graph stays untouched.
    if (!load.Refused) Load(load);
    return load;
}

void GraphRecorder::Load(const DanLoad& load)
{
    if (load.Refused) return;
    // ClearModel is used rather than Clear, so Cleared is emitted once, after the file's points
    // are in. ClearModel also leaves the loaded graph marked as saved.
    ClearModel();
    LoadIntoGraph(model_, load, Options().PointsOnScreen);
    if (load.Texts) emit VehicleRead(*load.Texts);
    emit Cleared();
    RefreshTitle();
}
