#pragma once
// `GraphModel`: what the "График" page draws, without the chart. Every point holds its eight
// values in thousandths of the channels' full scales (a reading at full scale is 1000), the time
// of day it was taken and its position on the time axis. A recording tick adds a point, scrolls
// the visible window of the time axis and, once the graph is full, either shifts the oldest
// points out or asks the window to stop. The cursor rules say what the value fields show for a
// clicked position.
//
// The chart copies point values one position to the left when the graph is full; here the oldest
// point is dropped instead and the positions stay, which shows the same values at the same
// positions at a constant cost per tick, however many points the graph holds.

#include "measure/Readings.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

// The eight full scales as the settings record keeps them: CO %, CH ppm, CO2 %, O2 %, lambda in
// tenths (20 is 2.0), n rpm, NOx ppm, oil °C. Lambda comes before n here, as in `TReadings`.
using FullScales = std::array<int32_t, ChannelCount>;
inline constexpr FullScales DefaultFullScales = {5, 2000, 20, 25, 20, 6000, 4000, 100};

// The full scale of a channel given in display order (`Channel`: n before lambda).
int32_t ScaleOf(const FullScales& scales, Channel channel);

// The settings the graph follows, as the settings record holds them.
struct GraphSettings {
    int32_t PointsOnScreen = 250;
    int32_t ShiftPercent = 25;
    int32_t TotalPoints = 1000; // the graph is full beyond this many points (plus one)
    bool ShiftByOne = true;     // "Сдвиг на одну точку"
    bool StopWhenFull = false; // "останавливать с сообщением" instead of shifting
    FullScales FullScale = DefaultFullScales;
    int32_t TimerInterval = 1000; // ms between two recording ticks

    int32_t ShiftPoints() const { return PointsOnScreen * ShiftPercent / 100; }
    int32_t ScrollMargin() const { return PointsOnScreen * 10 / 100; }
};

// Said when a full graph stops the recording.
inline constexpr QStringView GraphFullMessage = u"Запись графика закончена.";
// The one time label of an empty graph, at position 0.
inline constexpr QStringView EmptyGraphLabel = u"00:00:00 ";
// What the lambda field shows at the cursor for a lambda of 0.
inline constexpr QStringView NoLambdaText = u" - - - -";

struct GraphPoint {
    // Thousandths of the full scale, in display order (`Channel`). NaN where the channel got no
    // value (a full scale of 0 stops the scaling of a tick at that channel).
    std::array<double, ChannelCount> Y{};
    QTime Time; // when the point was taken; invalid when unknown
};

// The eight values of a snapshot in thousandths of the full scales: CO, CO2, O2 and oil as
// value × 1000 ÷ full scale, CH, n and NOx from their whole values likewise, lambda × 10000 ÷ its
// full scale in tenths. Scaled in the order CO, CH, CO2, O2, lambda, n, NOx, oil: from the first
// channel whose full scale is not positive on, the channels are NaN.
GraphPoint ScaledPoint(const TReadings& readings, const FullScales& scales, QTime time);

// The label the time axis shows for a point: the system's long time and one blank.
QString TimeLabel(QTime time);

// What one recording tick did.
struct GraphTick {
    int Added = 0;        // points added: 1 normally, 2 on the tick that fills a graph that
                          // shifts by one (the snapshot is also the newest point), 0 when full
    bool Stopped = false; // full with `StopWhenFull`: stop the recording, say `GraphFullMessage`
};

// The value fields at a clicked position.
struct GraphCursor {
    bool Failed = false;  // the point has no values: the window opens the options on "График"
    int32_t Position = 0; // where the red line stands, from 0 to 1000
    std::array<QString, ChannelCount> Texts; // display order, each with its leading blank
};

class GraphModel {
public:
    // `ClearGraph`: no points, the time axis from 0 to `pointsOnScreen`, the graph's date `today`.
    // The shift counter is kept.
    void ClearGraph(QDate today, int32_t pointsOnScreen);

    // One tick of the graph timer with the snapshot taken by it.
    GraphTick Tick(const TReadings& readings, QTime now, const GraphSettings& settings);
    // A tick while the readings are from before the link went silent: the point keeps its time
    // and place but has no values, so the curves show a gap instead of a flat line.
    GraphTick TickWithoutValues(QTime now, const GraphSettings& settings);

    // A point at the next position without any scrolling or shifting (loading a file).
    void AppendPoint(const GraphPoint& point);

    // Points added since the graph was cleared that it still holds; the position of the next one.
    int32_t GraphPointCount() const { return int32_t(Points_.size()); }
    const GraphPoint& Point(qsizetype index) const { return Points_[size_t(index)]; }
    int32_t Position(qsizetype index) const { return Positions_[size_t(index)]; }
    QString Label(qsizetype index) const { return TimeLabel(Point(index).Time); }
    // The index of the point at `position`, if there is one.
    std::optional<qsizetype> IndexAt(int32_t position) const;

    double AxisMin() const { return AxisMin_; }
    double AxisMax() const { return AxisMax_; }
    // The user panned the chart: later scrolling goes on from here.
    void PanAxis(double min, double max);
    // Settings applied: the time axis keeps its minimum and takes the new width.
    void ApplySettings(const GraphSettings& settings);
    // "Сдвиг на одну точку" unticked: the next tick moves the view at once.
    void ShiftByOneCleared(const GraphSettings& settings);
    int32_t ShiftCounter() const { return ShiftCounter_; }
    // Points dropped at the front since the graph was cleared: a view that mirrors the points
    // moves its values left by as many as this grew since it last looked.
    int64_t DroppedAtFront() const { return DroppedAtFront_; }

    QDate Date() const { return Date_; }
    void SetDate(QDate date) { Date_ = date; }

    // `Chart3Click` at the time-axis value `x`: nothing unless x rounds to a position from 1 to
    // `GraphPointCount` − 2 that holds a point; `Failed` when that point lacks a value.
    // The fields show CO, CO2, O2 with two decimals; CH, n, NOx whole; lambda with three decimals
    // or " - - - -" for 0; oil rounded to whole degrees, shown with two decimals.
    std::optional<GraphCursor> CursorAt(double x, const FullScales& scales) const;

private:
    GraphTick Step(const TReadings* readings, QTime now, const GraphSettings& settings);
    void Add(const TReadings* readings, QTime now, const FullScales& scales, int32_t position);
    void DropFront(qsizetype count);
    void KeepNewest(qsizetype count);

    std::deque<GraphPoint> Points_;
    // Positions change only at the end, while the values move left: a separate list.
    std::vector<int32_t> Positions_;
    double AxisMin_ = 0;
    double AxisMax_ = 250;
    int32_t ShiftCounter_ = 0;
    int64_t DroppedAtFront_ = 0;
    QDate Date_;
};
