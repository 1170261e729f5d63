#include "recording/GraphModel.h"

#include "common/SystemFormats.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();

// Where each display channel's full scale stands in the settings' order.
constexpr std::array<int, ChannelCount> ScaleIndex = {0, 1, 2, 3, 5, 4, 6, 7};

QString Whole(double value)
{
    return QString::number(std::rint(value) + 0.0, 'f', 0); // + 0.0: no "-0"
}

} // namespace

int32_t ScaleOf(const FullScales& scales, Channel channel)
{
    return scales[size_t(ScaleIndex[size_t(channel)])];
}

GraphPoint ScaledPoint(const TReadings& r, const FullScales& scales, QTime time)
{
    GraphPoint point;
    point.Time = time;
    point.Y.fill(NoValue);
    struct Step {
        Channel Ch;
        double Numerator;
    };
    // The order a tick scales in: a full scale of 0 leaves this channel and the rest empty.
    const Step steps[] = {
        {ChCO, r.CO * 1000.0},           {ChCH, double(r.CH) * 1000.0},
        {ChCO2, r.CO2 * 1000.0},         {ChO2, r.O2 * 1000.0},
        {ChLambda, r.Lambda * 10000.0},  {ChN, double(r.n) * 1000.0},
        {ChNOx, double(r.NOx) * 1000.0}, {ChOil, r.Tmas * 1000.0},
    };
    for (const Step& step : steps) {
        const int32_t scale = ScaleOf(scales, step.Ch);
        if (scale <= 0) break;
        point.Y[step.Ch] = step.Numerator / scale;
    }
    return point;
}

QString TimeLabel(QTime time)
{
    return SystemFormats::LongTime(time) + u' ';
}

void GraphModel::ClearGraph(QDate today, int32_t pointsOnScreen)
{
    Points_.clear();
    Positions_.clear();
    DroppedAtFront_ = 0;
    AxisMin_ = 0;
    AxisMax_ = pointsOnScreen;
    Date_ = today;
}

void GraphModel::Add(const TReadings* readings, QTime now, const FullScales& scales,
                     int32_t position)
{
    if (readings) {
        Points_.push_back(ScaledPoint(*readings, scales, now));
    } else {
        GraphPoint gap;
        gap.Y.fill(NoValue);
        gap.Time = now;
        Points_.push_back(gap);
    }
    Positions_.push_back(position);
}

void GraphModel::DropFront(qsizetype count)
{
    Points_.erase(Points_.begin(), Points_.begin() + count);
    DroppedAtFront_ += count;
}

void GraphModel::AppendPoint(const GraphPoint& point)
{
    Positions_.push_back(GraphPointCount());
    Points_.push_back(point);
}

void GraphModel::KeepNewest(qsizetype count)
{
    // Only when the total was lowered below what the graph holds: the surplus oldest points go and
    // the rest stand at 0, 1, 2 ... as after a fill.
    const qsizetype surplus = qsizetype(Points_.size()) - count;
    if (surplus <= 0) return;
    DropFront(surplus);
    Positions_.resize(size_t(count));
    for (size_t i = 0; i < Positions_.size(); ++i)
        Positions_[i] = int32_t(i);
}

GraphTick GraphModel::Tick(const TReadings& readings, QTime now, const GraphSettings& settings)
{
    return Step(&readings, now, settings);
}

GraphTick GraphModel::TickWithoutValues(QTime now, const GraphSettings& settings)
{
    return Step(nullptr, now, settings);
}

GraphTick GraphModel::Step(const TReadings* readings, QTime now, const GraphSettings& settings)
{
    GraphTick tick;
    const int32_t total = std::max(settings.TotalPoints, 0);
    const int32_t shiftPoints = std::max(settings.ShiftPoints(), 0);

    if (GraphPointCount() <= total) {
        const int32_t position = GraphPointCount();
        Add(readings, now, settings.FullScale, position);
        ++tick.Added;
        if (position > settings.PointsOnScreen - settings.ScrollMargin()) {
            if (settings.ShiftByOne) {
                AxisMin_ += 1;
                AxisMax_ += 1;
                ShiftCounter_ = 0;
            } else if (ShiftCounter_ == 0 || ShiftCounter_ > shiftPoints) {
                AxisMin_ += shiftPoints;
                AxisMax_ += shiftPoints;
                ShiftCounter_ = 0;
            }
            ++ShiftCounter_;
        }
    }
    if (GraphPointCount() <= total) return tick;

    if (settings.StopWhenFull) {
        tick.Stopped = true;
        return tick;
    }
    KeepNewest(qsizetype(total) + 1);
    const int32_t count = GraphPointCount();
    if (settings.ShiftByOne) {
        // The values move one to the left and the last position is given up; the newest point
        // goes to the position after the old newest, leaving one position without a point.
        DropFront(1);
        Positions_.pop_back();
        Add(readings, now, settings.FullScale, count);
    } else {
        // The values move `ShiftPoints` to the left and the last `ShiftPoints` + 1 positions are
        // given up (the newest value among them): the tick's snapshot takes its place.
        const int32_t shift = std::min(shiftPoints, total);
        DropFront(shift);
        Points_.pop_back();
        Positions_.resize(Positions_.size() - size_t(shift) - 1);
        ShiftCounter_ = 1;
        Add(readings, now, settings.FullScale, count - shift - 1);
    }
    ++tick.Added;
    return tick;
}

std::optional<qsizetype> GraphModel::IndexAt(int32_t position) const
{
    const auto it = std::lower_bound(Positions_.begin(), Positions_.end(), position);
    if (it == Positions_.end() || *it != position) return std::nullopt;
    return qsizetype(it - Positions_.begin());
}

void GraphModel::PanAxis(double min, double max)
{
    AxisMin_ = min;
    AxisMax_ = max;
}

void GraphModel::ApplySettings(const GraphSettings& settings)
{
    AxisMax_ = AxisMin_ + settings.PointsOnScreen;
}

void GraphModel::ShiftByOneCleared(const GraphSettings& settings)
{
    ShiftCounter_ = settings.ShiftPoints();
}

std::optional<GraphCursor> GraphModel::CursorAt(double x, const FullScales& scales) const
{
    if (!std::isfinite(x)) return std::nullopt;
    const double rounded = std::rint(x);
    if (rounded < 1 || rounded > double(GraphPointCount()) - 2) return std::nullopt;
    const auto index = IndexAt(int32_t(rounded));
    if (!index) return std::nullopt;

    GraphCursor cursor;
    cursor.Position = int32_t(rounded);
    const GraphPoint& point = Point(*index);
    for (int c = 0; c < ChannelCount; ++c) {
        const Channel ch = Channel(c);
        const double y = point.Y[size_t(c)];
        if (std::isnan(y)) return GraphCursor{true, cursor.Position, {}};
        const double value = y * ScaleOf(scales, ch) / 1000.0;
        QString text;
        switch (ch) {
        case ChCO:
        case ChCO2:
        case ChO2:
            text = SystemFormats::Fixed(value, 2);
            break;
        case ChCH:
        case ChN:
        case ChNOx:
            text = Whole(value);
            break;
        case ChLambda:
            if (y == 0) {
                cursor.Texts[size_t(c)] = NoLambdaText.toString();
                continue;
            }
            text = SystemFormats::Fixed(y * ScaleOf(scales, ch) / 10000.0, 3);
            break;
        case ChOil:
            text = SystemFormats::Fixed(std::rint(value), 2);
            break;
        case ChannelCount:
            break;
        }
        cursor.Texts[size_t(c)] = u' ' + text;
    }
    return cursor;
}
