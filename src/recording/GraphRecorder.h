#pragma once
// `GraphRecorder`: the "График" recording without its chart. It owns the graph (`GraphModel`),
// the recording timer `TimerGRP`, the flags the rest of the program asks about (recording, not
// saved, a point shown in the value fields), the chart's title and the graph's files (.dan and
// .txt; the pictures are drawn by the view, which then says so with `PictureSaved`). The page
// only draws what this holds and forwards the user's clicks.
//
// What it reads but does not own comes through sources its owner sets once: the graph options of
// the settings record, the readings of the moment, the report record (the title and the .dan
// file's vehicle) and the clock.

#include "measure/Readings.h"
#include "recording/GraphFile.h"
#include "recording/GraphModel.h"
#include "reports/ExhaustReport.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

struct GraphSources {
    // The graph options as the settings record holds them now.
    std::function<GraphSettings()> Options;
    // The readings of this moment; nothing while they are from before the link went silent.
    std::function<std::optional<TReadings>()> Readings;
    // The report record: the title's organisation and vehicle, the .dan file's vehicle.
    std::function<const ExhaustReport&()> Report;
};

class GraphRecorder : public QObject {
    Q_OBJECT
public:
    explicit GraphRecorder(QObject* parent = nullptr);

    // A source left empty keeps its default: the default options, no readings, an empty report.
    void SetSources(GraphSources sources);
    // The clock (the system's by default): the graph's date, the points' times, file names.
    void SetClock(std::function<QDateTime()> now);

    const GraphModel& Model() const { return model_; }
    GraphSettings Options() const { return sources_.Options(); }
    const QTimer& TimerGRP() const { return timerGRP_; }
    bool Recording() const { return recording_; }
    // Points were recorded (or a file opened) since the last save or clearing.
    bool Unsaved() const { return unsaved_; }
    // A point of the stopped graph is shown in the value fields: the live readings leave them.
    bool Frozen() const { return frozen_; }
    // The chart's two title lines, as `GraphTitle` made them at the last `RefreshTitle`.
    const QStringList& Title() const { return title_; }

    // "Запись": the timer runs, nothing shown stays frozen, the graph is unsaved.
    void Start();
    // "Останов".
    void Stop();
    // One tick of `TimerGRP`: a point of the readings, or a gap while they are stale. A full graph
    // that stops with the options' "останавливать" stops the recording and says `Full`.
    void TimerGRPTimer();

    // No points, today's date, nothing frozen or unsaved, the title afresh.
    void Clear();
    // The title from the report record; the graph's date becomes today's.
    void RefreshTitle();
    // The options applied: the timer's interval and the width of the time axis.
    void ApplySettings();
    // "Сдвиг на одну точку" unticked in the options: the next tick moves the view at once.
    void ShiftByOneCleared();
    // The user dragged the time axis.
    void PanAxis(double min, double max);

    // A click on the graph at time-axis value `x`: the values of the point there, when the
    // recording is stopped and there is one. A point with all its values freezes the fields; one
    // without (`Failed`) does not.
    std::optional<GraphCursor> PointAt(double x);
    void SetFrozen(bool frozen);
    void SetUnsaved(bool unsaved);

    // The name a save proposes (no extension): the report's vehicle number and owner and now.
    QString ProposedFileName() const;
    // The graph as .dan and as the .txt table; a graph written is saved. `TooManyPoints` asks the
    // caller whether to write the newest points only (`DanOverflow::KeepNewest`).
    GraphFileResult SaveDan(const QString& path, DanOverflow overflow = DanOverflow::Refuse);
    GraphFileResult SaveText(const QString& path);
    // The view wrote a picture of the graph (.emf, .bmp): it counts as saved.
    void PictureSaved();
    // Opens a .dan file in place of the graph (a refused file leaves it as it is), as `Load`.
    DanLoad Open(const QString& path);
    // What was read in place of the graph: its points, its vehicle for the report record
    // (`VehicleRead`), the title with today's date; nothing unsaved. Not for a refused file.
    void Load(const DanLoad& load);

signals:
    void RecordingChanged(bool on);
    void UnsavedChanged(bool unsaved);
    void FrozenChanged(bool frozen);
    // A tick added points: the view follows the model.
    void PointAdded();
    // The graph was emptied or replaced by a file: the view draws it afresh, without a cursor.
    void Cleared();
    // The options changed how the graph is shown: the view draws it afresh.
    void ModelChanged();
    void TitleChanged(const QStringList& title);
    // The full graph stopped the recording: the user is told `GraphFullMessage`.
    void Full();
    // An opened file's vehicle number and owner, for the report record.
    void VehicleRead(const DanTexts& texts);

private:
    QDateTime Now() const { return now_(); }
    FullScales Scales() const { return Options().FullScale; }
    DanTexts Vehicle() const;
    void SetRecording(bool on);
    void ClearModel();

    GraphSources sources_;
    std::function<QDateTime()> now_;
    GraphModel model_;
    QTimer timerGRP_;
    QStringList title_;
    bool recording_ = false;
    bool unsaved_ = false;
    bool frozen_ = false;
};
