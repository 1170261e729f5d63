// The graph's recorder without a window: its timer and flags, a tick's point, its files and the
// title it makes from a report record it only reads.
#include "recording/GraphRecorder.h"

#include "TestFiles.h"
#include "common/SystemFormats.h"
#include "common/Text1251.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The recorder reads its options, readings and report through the lambdas given to SetSources, and
// its time through SetClock. A test can therefore change these members between calls, and the
// recorder sees them on its next read.
struct GraphRecorderTest : testing::Test {
    QTemporaryDir dir;
    GraphSettings options;
    std::optional<TReadings> readings; // nothing: the readings are stale
    ExhaustReport report;
    // Where the clock starts; each tick moves it on one second.
    QDateTime now{QDate(2024, 5, 17), QTime(13, 5, 1)};
    GraphRecorder graph;
    QStringList events; // the flags' signals in order
    // Counts of PointAdded and Full signals.
    int added = 0, full = 0;

    void SetUp() override
    {
        SystemFormats::PinLocale(QLocale::c());
        options.PointsOnScreen = 20;
        options.TotalPoints = 50;
        graph.SetSources({[this] { return options; }, [this] { return readings; },
                          [this]() -> const ExhaustReport& { return report; }});
        graph.SetClock([this] { return now; });
        // Settings are applied and the graph cleared before the signals are connected, so events
        // hold only what the test itself causes.
        graph.ApplySettings();
        graph.Clear();
        QObject::connect(&graph, &GraphRecorder::RecordingChanged,
                         [this](bool on) { events << (on ? u"recording"_s : u"stopped"_s); });
        QObject::connect(&graph, &GraphRecorder::UnsavedChanged,
                         [this](bool on) { events << (on ? u"unsaved"_s : u"saved"_s); });
        QObject::connect(&graph, &GraphRecorder::FrozenChanged,
                         [this](bool on) { events << (on ? u"frozen"_s : u"live"_s); });
        QObject::connect(&graph, &GraphRecorder::PointAdded, [this] { ++added; });
        QObject::connect(&graph, &GraphRecorder::Full, [this] { ++full; });
    }
    void TearDown() override { SystemFormats::UnpinLocale(); }

    // A second later the analyser's CO is `co` % (full scale 5 %), or nothing arrived.
    void tick(std::optional<double> co)
    {
        // Readings start out stale, so a tick without a value adds a gap.
        readings.reset();
        if (co) {
            readings = TReadings{};
            readings->CO = *co;
        }
        now = now.addSecs(1);
        // The timer's slot is called directly, so a tick needs neither an event loop nor real
        // waiting.
        graph.TimerGRPTimer();
    }
    void record(int points)
    {
        graph.Start();
        for (int k = 0; k < points; ++k)
            tick(1.0 + 0.01 * k);
        graph.Stop();
    }
};

} // namespace

TEST_F(GraphRecorderTest, StartAndStopRunTheTimerAndSayWhatChanged)
{
    options.TimerInterval = 500;
    graph.ApplySettings();
    EXPECT_EQ(graph.TimerGRP().interval(), 500);
    // The graph is frozen before Start, which shows that Start unfreezes it and reports that
    // first.
    graph.SetFrozen(true);
    events.clear();

    graph.Start();
    EXPECT_TRUE(graph.Recording());
    EXPECT_TRUE(graph.TimerGRP().isActive());
    EXPECT_TRUE(graph.Unsaved());
    EXPECT_FALSE(graph.Frozen());
    EXPECT_EQ(events, (QStringList{u"live"_s, u"unsaved"_s, u"recording"_s}));

    graph.Stop();
    graph.Stop(); // stopped already: nothing to say
    EXPECT_FALSE(graph.Recording());
    EXPECT_FALSE(graph.TimerGRP().isActive());
    // Stopping leaves the points unsaved.
    EXPECT_TRUE(graph.Unsaved());
    EXPECT_EQ(events.mid(3), QStringList{u"stopped"_s});
}

TEST_F(GraphRecorderTest, ATickAddsAPointOrAGapWhileTheReadingsAreStale)
{
    graph.Start();
    tick(1.23);
    tick(std::nullopt);
    const GraphModel& m = graph.Model();
    ASSERT_EQ(m.GraphPointCount(), 2);
    EXPECT_DOUBLE_EQ(m.Point(0).Y[ChCO], 246); // 1.23 % of 5 %
    // Stale readings still add a point, without a CO value, so there is one point per tick.
    EXPECT_TRUE(std::isnan(m.Point(1).Y[ChCO]));
    // The clock started at 13:05:01 and moves one second per tick, so the second tick is 13:05:03.
    EXPECT_EQ(m.Point(1).Time, QTime(13, 5, 3));
    EXPECT_EQ(added, 2);
    EXPECT_TRUE(graph.Unsaved());
}

TEST_F(GraphRecorderTest, AFullGraphThatStopsStopsTheRecordingAndSaysSo)
{
    options.TotalPoints = 3;
    options.StopWhenFull = true;
    graph.Start();
    // The loop ends as soon as the recorder stops itself; 10 is only a bound.
    for (int k = 0; k < 10 && graph.Recording(); ++k)
        tick(1.0);
    EXPECT_EQ(graph.Model().GraphPointCount(), 4); // positions 0 ... 3
    EXPECT_FALSE(graph.TimerGRP().isActive());
    // Full is emitted once, and recording stops after it.
    EXPECT_EQ(full, 1);
    EXPECT_EQ(events.last(), u"stopped"_s);
}

TEST_F(GraphRecorderTest, AGraphWithPointsIsUnsavedUntilAFileIsWritten)
{
    const struct {
        const char* name;
        bool written;
    } cases[] = {
        {"g.dan", true}, {"g.txt", true}, {"missing/g.dan", false}, {"missing/g.txt", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clear empties the graph, which then has nothing to save.
        graph.Clear();
        EXPECT_FALSE(graph.Unsaved());
        record(3);
        ASSERT_TRUE(graph.Unsaved());
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        const GraphFileResult r =
            path.endsWith(u".dan"_s) ? graph.SaveDan(path) : graph.SaveText(path);
        EXPECT_EQ(r.Ok, c.written);
        EXPECT_EQ(r.Error.isEmpty(), c.written) << r.Error.toStdString();
        EXPECT_EQ(graph.Unsaved(), !c.written);
    }
    // A picture the view wrote counts as well.
    record(1);
    graph.PictureSaved();
    EXPECT_FALSE(graph.Unsaved());
}

TEST_F(GraphRecorderTest, TheTextFileEndsWithTheTitle)
{
    report.VehicleNumber = u"А123ВС"_s;
    graph.RefreshTitle();
    record(2);
    const QString path = dir.filePath(u"g.txt"_s);
    ASSERT_TRUE(graph.SaveText(path));
    const QStringList lines = Text1251::SplitLines(FileBytes(path));
    // GraphTextLines' table for two points: the header, two points, a blank, the two title lines
    // and two closing blanks.
    ASSERT_EQ(lines.size(), 1 + 2 + 1 + 2 + 1 + 1);
    EXPECT_TRUE(lines[1].startsWith(u"1.00\t"_s));
    EXPECT_EQ(lines.mid(4, 2), graph.Title());
    // The title's second line starts with the trimmed vehicle number and two spaces before the
    // next field.
    EXPECT_TRUE(graph.Title().value(1).startsWith(u"№ авт.: А123ВС  "_s));
}

TEST_F(GraphRecorderTest, OpeningASavedGraphRestoresItsPointsAndNamesItsVehicle)
{
    report.VehicleNumber = u"А123ВС"_s;
    report.Owner = u"Петров"_s;
    record(5);
    // The name is built from number, owner and the clock's current time, 13:05:06 after five
    // ticks.
    EXPECT_EQ(graph.ProposedFileName(), u"А123ВС_Петров_05-17_13-05-06"_s);
    const GraphModel before = graph.Model();
    const QString path = dir.filePath(u"g.dan"_s);
    ASSERT_TRUE(graph.SaveDan(path));

    std::optional<DanTexts> vehicle;
    QObject::connect(&graph, &GraphRecorder::VehicleRead,
                     [&vehicle](const DanTexts& texts) { vehicle = texts; });
    graph.Clear();
    // A day later, so the loaded graph's date can be told from the file's.
    now = now.addDays(1);
    const DanLoad load = graph.Open(path);
    EXPECT_TRUE(load.Ok());
    const GraphModel& after = graph.Model();
    ASSERT_EQ(after.GraphPointCount(), before.GraphPointCount());
    for (int i = 0; i < after.GraphPointCount(); ++i) {
        EXPECT_EQ(after.Label(i), before.Label(i));
        // Values pass through the truncation on reading, so they may differ by up to one
        // thousandth of the full scale.
        EXPECT_NEAR(after.Point(i).Y[ChCO], before.Point(i).Y[ChCO], 1.0);
    }
    ASSERT_TRUE(vehicle);
    EXPECT_EQ(vehicle->VehicleNumber, u"А123ВС"_s);
    EXPECT_EQ(vehicle->Owner, u"Петров"_s);
    // A graph just opened counts as saved.
    EXPECT_FALSE(graph.Unsaved());
    EXPECT_EQ(after.Date(), now.date()); // the title's date is today's, as after any refresh

    // A file that cannot be a graph leaves the graph on screen as it is.
    vehicle.reset();
    const QString empty = dir.filePath(u"empty.dan"_s);
    ASSERT_TRUE(PutFile(empty, {}));
    // A file without a header is refused and the graph on screen stays as it was.
    EXPECT_TRUE(graph.Open(empty).Refused);
    EXPECT_EQ(graph.Model().GraphPointCount(), before.GraphPointCount());
    EXPECT_FALSE(vehicle);
}

TEST_F(GraphRecorderTest, TheTitleOnlyReadsTheReportRecord)
{
    report.OrgLine1 = u"СТО"_s;
    report.OrgLine2 = u"Москва"_s;
    report.VehicleNumber = u"  А123ВС "_s;
    report.Owner = u" Петров"_s;
    report.Make = u"ВАЗ  "_s;
    report.Additional = u" доп."_s;
    const ExhaustReport before = report;
    QStringList shown;
    QObject::connect(&graph, &GraphRecorder::TitleChanged,
                     [&shown](const QStringList& title) { shown = title; });

    graph.RefreshTitle();
    // RefreshTitle must not change the report it reads.
    EXPECT_EQ(report, before);
    // Fields are trimmed, the two organisation lines are joined by a space, and the date is the
    // clock's, in the system's short format.
    const QStringList expected = {u"СТО Москва"_s,
                                  u"№ авт.: А123ВС  Влад.: Петров  Марка: ВАЗ  Дата: "_s +
                                      SystemFormats::ShortDate(now.date()) + u"   доп."_s};
    EXPECT_EQ(graph.Title(), expected);
    EXPECT_EQ(shown, expected);
    // GraphTitle gives the same lines from the report and the date alone.
    EXPECT_EQ(GraphTitle(before, now.date()), expected);
}

TEST_F(GraphRecorderTest, AClickShowsAPointOfTheStoppedGraphOnly)
{
    graph.Start();
    for (const std::optional<double> co :
         {std::optional(1.23), std::optional(2.5), std::optional<double>(), std::optional(1.0),
          std::optional(1.0)})
        tick(co);
    // No point is shown while recording.
    EXPECT_FALSE(graph.PointAt(1.0)); // while recording
    graph.Stop();

    // 2.1 lands on position 2, the stale tick, so the cursor has failed and the graph stays
    // unfrozen.
    const std::optional<GraphCursor> gap = graph.PointAt(2.1);
    ASSERT_TRUE(gap);
    EXPECT_TRUE(gap->Failed);
    EXPECT_FALSE(graph.Frozen());

    // 0.9 lands on position 1, CO 2.5, and freezes the graph on that point until the next Start.
    const std::optional<GraphCursor> point = graph.PointAt(0.9);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->Position, 1);
    EXPECT_EQ(point->Texts[ChCO], u" 2.50"_s);
    EXPECT_TRUE(graph.Frozen());
    graph.Start();
    EXPECT_FALSE(graph.Frozen());
}
