/*
 * Checks GraphModel, the recorded graph. Each Tick scales a TReadings snapshot to thousandths of
 * its full scale, adds it at the next position and scrolls the axis once the screen's margin is
 * reached. Once TotalPoints is passed, it shifts the stored points left either by one or by
 * ShiftPoints() positions. PlainGraph redoes that shift by copying point by point, so the model
 * can be compared with it tick by tick on positions, values, times, axis minimum and shift
 * counter. Other checks cover stopping when full, lowering the total, scaling, the cursor that
 * reads a point back as text, and clearing.
 */
#include "recording/GraphModel.h"

#include "common/SystemFormats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Tick k carries CH = k, drawn at k / 2 with the CH full scale 2000, and the time k seconds.
TReadings Snapshot(int k)
{
    TReadings r;
    r.CH = k;
    return r;
}
QTime TimeOf(int k)
{
    // Tick k is stamped k seconds after midnight, so a time names its tick in the comparisons.
    return QTime(0, 0).addSecs(k);
}

// The defaults give a 1000-point graph showing 250 points, whose view moves by 62 at 25 percent.
GraphSettings Settings(bool byOne, int32_t percent = 25, int32_t total = 1000,
                       int32_t onScreen = 250)
{
    GraphSettings s;
    s.ShiftByOne = byOne;
    s.ShiftPercent = percent;
    s.TotalPoints = total;
    s.PointsOnScreen = onScreen;
    return s;
}

// The full graph's shift done the plain way, one copy per point and one series entry per
// position, to hold the model's constant-cost shift against.
struct PlainGraph {
    std::vector<std::pair<int32_t, int>> Points; // position, tick
    // The next position to fill; once a by-one graph is full it stays at total + 1.
    int32_t Count = 0;
    // Ticks since the view last moved, matched against the model's ShiftCounter.
    int32_t Counter = 0;
    // The expected axis minimum.
    double Min = 0;

    void Tick(int k, const GraphSettings& s)
    {
        const int32_t total = s.TotalPoints, shift = s.ShiftPoints();
        // Points are added while positions 0 to total are free; the total + 1st point fills the
        // graph.
        if (Count <= total) {
            Points.push_back({Count, k});
            // Past the scroll margin the view moves, by one every tick or by shift when the
            // counter is fresh (0) or has passed shift. With shift 62, a move sets the counter to
            // 0 and ++ makes it 1, so the next move comes when it reaches 63, 63 ticks later.
            if (Count > s.PointsOnScreen - s.ScrollMargin()) {
                if (s.ShiftByOne) {
                    Min += 1;
                    Counter = 0;
                } else if (Counter == 0 || Counter > shift) {
                    Min += shift;
                    Counter = 0;
                }
                ++Counter;
            }
            ++Count;
        }
        // Not over the total yet: nothing to shift.
        if (Count <= total) return;
        // By one, each tick slides one place left, the entry at position total is dropped and the
        // new tick goes at total + 1, leaving position total empty. Count stays total + 1, so
        // later ticks skip the add and repeat this.
        if (s.ShiftByOne) {
            for (int32_t q = 0; q < total; ++q)
                Points[size_t(q)].second = Points[size_t(q) + 1].second;
            Points.erase(Points.begin() + total);
            Points.push_back({Count, k});
        } else {
            for (int32_t q = 0; q <= total - shift; ++q)
                Points[size_t(q)].second = Points[size_t(q + shift)].second;
            Points.erase(Points.begin() + (total - shift), Points.begin() + total + 1);
            Counter = 1;
            Count -= shift + 1;
            Points.push_back({Count, k});
            ++Count;
        }
    }
};

class GraphModelTest : public ::testing::Test {
protected:
    void SetUp() override { SystemFormats::PinLocale(QLocale::c()); }
    void TearDown() override { SystemFormats::UnpinLocale(); }
};

} // namespace

TEST_F(GraphModelTest, ViewScrollsFromTheMarginByOneOrByPercent)
{
    struct Case {
        bool ByOne;
        std::vector<std::pair<int, double>> Moves; // position added, axis minimum after it
    };
    // With 250 on screen and 25 percent, the view moves 62 at a time: first when position 226 is
    // added, then every 63 ticks. By one, it moves one step per tick from the same position.
    const Case cases[] = {
        {false, {{226, 62}, {289, 124}, {352, 186}, {415, 248}}},
        {true, {{226, 1}, {227, 2}, {228, 3}, {229, 4}}},
    };
    for (const Case& c : cases) {
        GraphModel graph;
        graph.ClearGraph(QDate(2024, 3, 5), 250);
        const GraphSettings s = Settings(c.ByOne);
        std::vector<std::pair<int, double>> moves;
        for (int k = 0; k < 420 && moves.size() < c.Moves.size(); ++k) {
            const double before = graph.AxisMin();
            graph.Tick(Snapshot(k), TimeOf(k), s);
            if (graph.AxisMin() != before) moves.push_back({k, graph.AxisMin()});
            // The visible width stays the 250 given to ClearGraph.
            EXPECT_EQ(graph.AxisMax() - graph.AxisMin(), 250);
        }
        EXPECT_EQ(moves, c.Moves) << "by one: " << c.ByOne;
    }
}

TEST_F(GraphModelTest, StopWhenFullDrawsTotalPlusOnePointsThenStops)
{
    GraphModel graph;
    graph.ClearGraph(QDate(2024, 3, 5), 250);
    GraphSettings s = Settings(true);
    s.StopWhenFull = true;
    int ticks = 0;
    GraphTick tick;
    // Ticks until Stopped, with 2000 as a bound if the model never stops.
    while (!tick.Stopped && ticks < 2000)
        tick = graph.Tick(Snapshot(ticks), TimeOf(ticks), s), ++ticks;
    // 1001 ticks fill positions 0 to 1000, one more than TotalPoints.
    EXPECT_EQ(ticks, 1001);
    EXPECT_EQ(tick.Added, 1); // the stopping tick still drew its point
    ASSERT_EQ(graph.GraphPointCount(), 1001);
    EXPECT_EQ(graph.Position(1000), 1000);
    // Tick 1000's CH is drawn at half of it, 500.
    EXPECT_EQ(graph.Point(1000).Y[ChCH], 500);

    // "Запись" again on a full graph adds nothing and stops at once.
    tick = graph.Tick(Snapshot(5000), TimeOf(5000), s);
    EXPECT_TRUE(tick.Stopped);
    EXPECT_EQ(tick.Added, 0);
    EXPECT_EQ(graph.GraphPointCount(), 1001);
}

TEST_F(GraphModelTest, FullGraphShiftsAsPointByPointCopying)
{
    // Small graphs, many times over full, with a change of rule and total on the way.
    struct Phase {
        GraphSettings S;
        int Ticks;
    };
    const std::vector<std::vector<Phase>> runs = {
        {{Settings(true, 25, 60, 50), 400}},
        {{Settings(false, 25, 60, 50), 400}},
        {{Settings(false, 90, 50, 50), 300}},
        {{Settings(true, 25, 60, 50), 150}, {Settings(false, 30, 60, 50), 150}},
        {{Settings(false, 30, 60, 50), 150}, {Settings(true, 25, 60, 50), 150}},
        // The whole graph narrower than the screen, scrolling before it is full or never.
        {{Settings(true, 25, 56, 60), 200}},
        {{Settings(false, 10, 56, 60), 200}},
        {{Settings(true, 25, 50, 300), 200}},
        {{Settings(false, 25, 50, 180), 200}},
    };
    for (size_t run = 0; run < runs.size(); ++run) {
        GraphModel graph;
        graph.ClearGraph(QDate(2024, 3, 5), 50);
        PlainGraph plain;
        int k = 0;
        for (const Phase& phase : runs[run]) {
            for (int t = 0; t < phase.Ticks; ++t, ++k) {
                plain.Tick(k, phase.S);
                graph.Tick(Snapshot(k), TimeOf(k), phase.S);
                // Every value is checked after every tick, so a mismatch names the first tick and
                // point where the two shifts part.
                ASSERT_EQ(graph.GraphPointCount(), plain.Count) << "run " << run << " tick " << k;
                ASSERT_EQ(size_t(graph.GraphPointCount()), plain.Points.size());
                EXPECT_EQ(graph.AxisMin(), plain.Min);
                EXPECT_EQ(graph.ShiftCounter(), plain.Counter);
                for (size_t i = 0; i < plain.Points.size(); ++i) {
                    ASSERT_EQ(graph.Position(qsizetype(i)), plain.Points[i].first)
                        << "run " << run << " tick " << k << " point " << i;
                    // The model's CH is Snapshot's k halved, so it is held against the tick that
                    // PlainGraph expects at that position.
                    ASSERT_EQ(graph.Point(qsizetype(i)).Y[ChCH], plain.Points[i].second / 2.0);
                    ASSERT_EQ(graph.Point(qsizetype(i)).Time, TimeOf(plain.Points[i].second));
                }
            }
        }
    }
}

TEST_F(GraphModelTest, ShiftByOneLeavesTheNewestAfterAGap)
{
    GraphModel graph;
    graph.ClearGraph(QDate(2024, 3, 5), 50);
    const GraphSettings s = Settings(true, 25, 60, 50);
    for (int k = 0; k < 61; ++k)
        graph.Tick(Snapshot(k), TimeOf(k), s);
    // The filling tick drew its snapshot twice: moved to 59 and again as the newest at 61.
    ASSERT_EQ(graph.GraphPointCount(), 61);
    EXPECT_EQ(graph.Position(59), 59);
    EXPECT_EQ(graph.Position(60), 61);
    // Position 60 is the gap: IndexAt finds no point there.
    EXPECT_FALSE(graph.IndexAt(60));
    // Point 0 now holds tick 1, tick 0 having slid out.
    EXPECT_EQ(graph.Point(0).Y[ChCH], 0.5);
    EXPECT_EQ(graph.Point(59).Y[ChCH], 30);
    EXPECT_EQ(graph.Point(60).Y[ChCH], 30);
}

TEST_F(GraphModelTest, LoweredTotalDropsTheOldestSurplus)
{
    GraphModel graph;
    graph.ClearGraph(QDate(2024, 3, 5), 50);
    for (int k = 0; k < 100; ++k)
        graph.Tick(Snapshot(k), TimeOf(k), Settings(false, 25, 200, 50));
    // A single tick with a total of 60 and by-one shifting, on a graph of 100 points.
    graph.Tick(Snapshot(100), TimeOf(100), Settings(true, 25, 60, 50));
    ASSERT_EQ(graph.GraphPointCount(), 61);
    EXPECT_EQ(graph.Position(59), 59);
    EXPECT_EQ(graph.Position(60), 61);
    EXPECT_EQ(graph.Point(0).Y[ChCH], 20); // 0..38 over the total, then one more shifted out
    // The newest point, at position 61, holds tick 100.
    EXPECT_EQ(graph.Point(60).Y[ChCH], 50);
}

TEST_F(GraphModelTest, ReadingsScaleToThousandthsOfTheFullScale)
{
    const FullScales scales = DefaultFullScales; // CO 5, CH 2000, CO2 20, O2 25, λ 2.0, n 6000 ...
    struct Case {
        TReadings R;
        Channel Ch;
        double Y;
    };
    const Case cases[] = {
        {{.CO = 5}, ChCO, 1000},        {{.CO = 1.23}, ChCO, 246}, {{.CH = 1999}, ChCH, 999.5},
        {{.CO2 = 20}, ChCO2, 1000},     {{.O2 = 25}, ChO2, 1000},  {{.Lambda = 2}, ChLambda, 1000},
        {{.Lambda = 1}, ChLambda, 500}, {{.n = 6000}, ChN, 1000},  {{.NOx = 4000}, ChNOx, 1000},
        {{.Tmas = 100}, ChOil, 1000},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ScaledPoint(c.R, scales, {}).Y[c.Ch], c.Y) << "channel " << c.Ch;

    // A full scale of 0 (lambda) leaves lambda and everything scaled after it without a value.
    FullScales broken = scales;
    // Index 4 of the full scales is lambda, although channel 4 of Y is n.
    broken[4] = 0;
    const GraphPoint p = ScaledPoint({.CO = 1, .Tmas = 50}, broken, {});
    EXPECT_EQ(p.Y[ChCO], 200);
    // O2 comes before lambda in scaling, so it keeps the value 0 of a default reading.
    EXPECT_EQ(p.Y[ChO2], 0);
    for (Channel ch : {ChLambda, ChN, ChNOx, ChOil})
        EXPECT_TRUE(std::isnan(p.Y[ch])) << "channel " << ch;
}

TEST_F(GraphModelTest, CursorShowsValuesOnlyBetweenTheFirstAndTheNewestPoint)
{
    GraphModel graph;
    graph.ClearGraph(QDate(2024, 3, 5), 250);
    const GraphSettings s = Settings(true);
    const TReadings shown{.CO = 1.23,
                          .CH = 1999,
                          .CO2 = 14.5,
                          .O2 = 0.8,
                          .Lambda = 1.013,
                          .n = 850,
                          .NOx = 123,
                          .Tmas = 85.6};
    // Five ticks at positions 0 to 4, with the readings to show at position 2.
    for (int k = 0; k < 5; ++k)
        graph.Tick(k == 2 ? shown : TReadings{}, TimeOf(k), s);

    // x goes to the nearest position, and only positions 1 to 3 answer. 0.49 lands on position 0,
    // 3.5 and 4.0 on the newest position 4, and NaN on none.
    for (double x : {-3.0, 0.0, 0.49, 3.5, 4.0, 7.0, std::nan("")})
        EXPECT_FALSE(graph.CursorAt(x, s.FullScale)) << x;
    for (double x : {0.51, 3.0, 3.49})
        EXPECT_TRUE(graph.CursorAt(x, s.FullScale)) << x;

    const auto cursor = graph.CursorAt(2.2, s.FullScale);
    ASSERT_TRUE(cursor);
    EXPECT_FALSE(cursor->Failed);
    EXPECT_EQ(cursor->Position, 2);
    const std::array<QString, ChannelCount> texts = {u" 1.23"_s, u" 1999"_s, u" 14.50"_s,
                                                     u" 0.80"_s, u" 850"_s,  u" 1.013"_s,
                                                     u" 123"_s,  u" 86.00"_s};
    EXPECT_EQ(cursor->Texts, texts);
    // Position 1 had a lambda of 0, shown as NoLambdaText rather than a number.
    EXPECT_EQ(graph.CursorAt(1, s.FullScale)->Texts[ChLambda], NoLambdaText);

    // A point without values (a full scale of 0 when it was taken) cannot be shown.
    GraphSettings broken = s;
    // A FullScale[0] of 0 leaves the point at position 5 without values.
    broken.FullScale[0] = 0;
    graph.Tick({}, TimeOf(5), broken);
    // One more tick, so position 5 is no longer the newest and can be asked for.
    graph.Tick({}, TimeOf(6), s);
    EXPECT_TRUE(graph.CursorAt(5, s.FullScale)->Failed);
}

TEST_F(GraphModelTest, ClearGraphEmptiesAndResetsTheAxisButKeepsTheShiftCounter)
{
    GraphModel graph;
    graph.ClearGraph(QDate(2024, 3, 5), 250);
    const GraphSettings s = Settings(false);
    // The view first moves at tick 226, and the counter then counts ticks 226 to 239, 14 in all.
    for (int k = 0; k < 240; ++k)
        graph.Tick(Snapshot(k), TimeOf(k), s);
    ASSERT_EQ(graph.ShiftCounter(), 14);
    graph.ClearGraph(QDate(2024, 3, 6), 300);
    EXPECT_EQ(graph.GraphPointCount(), 0);
    EXPECT_EQ(graph.AxisMin(), 0);
    EXPECT_EQ(graph.AxisMax(), 300);
    EXPECT_EQ(graph.Date(), QDate(2024, 3, 6));
    EXPECT_EQ(graph.ShiftCounter(), 14);

    // After ShiftByOneCleared the counter is 62, the number of positions a move takes with these
    // settings.
    graph.ShiftByOneCleared(s);
    EXPECT_EQ(graph.ShiftCounter(), 62);
}
