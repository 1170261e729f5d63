// The graph page in the window: recording ticks become chart lines that always equal the graph's
// points, the cursor shows a point's values, and the graph is saved, opened, exported and printed
// from the shared button column.
#include "ui/pages/GraphPage.h"
#include "WindowFixture.h"
#include "common/Text1251.h"
#include "measure/Demo.h"
#include "recording/GraphFile.h"
#include "ui/GraphChart.h"
#include "ui/LinkPanel.h"
#include "ui/pages/ReportButtons.h"
#include "ui/pages/ReportPage.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <cmath>

namespace {

// The fixture shrinks the graph, clears it, switches to the graph tab and runs the tab-change
// handler itself, because setting the index alone is not relied on to call it.
struct Graph : Window {
    void SetUp() override
    {
        startQuiet();
        // Smaller than the options dialog allows, so a test fills the graph quickly.
        TProgramSettings& s = home().Settings();
        // Graphs of 50 points hold positions 0 to 50, as the 51-point checks below show.
        s.PointsOnScreen = 20;
        s.TotalPoints = 50;
        s.ShiftPercent = 25;
        Part<GraphPage>(*w)->ApplySettings();
        Part<GraphPage>(*w)->ClearGraph();
        Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->setCurrentIndex(PageGraph);
        w->PageControl2Change();
    }
    Station& home() { return w->Home(); }
    GraphChart* chart() { return Control<GraphChart>(Part<GraphPage>(*w), "Chart3"); }
    QCheckBox* box(int ch)
    {
        // Box names count from 1, so channel ch has box CheckBox(ch+1).
        return Control<QCheckBox>(Part<GraphPage>(*w), QStringLiteral("CheckBox%1").arg(1 + ch));
    }
    // The analyser answers with these readings (CO %, CH ppm) and the graph takes a point.
    void tick(double co = 1.23, int ch = 1999)
    {
        // The link is marked alive so the timer takes the table values as live readings; with a
        // dead link it records a gap.
        home().SetLinkAlive(true);
        home().Link().Table().Set(ChannelMap::CO.Group, ChannelMap::CO.Item,
                                  QString::number(co, 'f', 3));
        home().Link().Table().Set(ChannelMap::CH.Group, ChannelMap::CH.Item, QString::number(ch));
        // The clock moves one second before every point, so point labels differ.
        seams.now = seams.now.addSecs(1);
        home().Graph().TimerGRPTimer();
    }
    // Every line of the chart holds exactly the graph's points, at their positions.
    void expectChartEqualsModel()
    {
        // For every channel, checks the point count, each key against Position(i) and each value
        // against the model's Y; NaN gaps are checked with isnan because NaN never compares equal.
        const GraphModel& m = home().Graph().Model();
        for (int c = 0; c < ChannelCount; ++c) {
            const QCPGraphDataContainer& data = *chart()->Series(Channel(c))->data();
            ASSERT_EQ(data.size(), m.GraphPointCount()) << "channel " << c;
            int i = 0;
            for (auto it = data.constBegin(); it != data.constEnd(); ++it, ++i) {
                ASSERT_EQ(it->key, m.Position(i)) << "channel " << c << " point " << i;
                const double y = m.Point(i).Y[size_t(c)];
                if (std::isnan(y))
                    ASSERT_TRUE(std::isnan(it->value));
                else
                    ASSERT_EQ(it->value, y) << "channel " << c << " point " << i;
            }
        }
    }
};

} // namespace

// More points on screen than in the whole graph: the view stays put and shows every point.
TEST_F(Graph, AGraphNarrowerThanTheScreenShowsAllItHolds)
{
    // 80 points on screen against 50 in the whole graph.
    home().Settings().PointsOnScreen = 80;
    Part<GraphPage>(*w)->ApplySettings();
    Part<GraphPage>(*w)->ClearGraph();
    Part<GraphPage>(*w)->BitBtn7gClick();
    // 130 ticks fill the graph and keep shifting it, yet the view stays at 0 to 80.
    for (int k = 0; k < 130; ++k)
        tick(1 + k % 3, 100 * k);
    const GraphModel& m = home().Graph().Model();
    ASSERT_EQ(m.GraphPointCount(), 51); // full, shifting
    expectChartEqualsModel();
    const QCPRange shown = chart()->xAxis->range();
    EXPECT_EQ(shown.lower, 0);
    EXPECT_EQ(shown.upper, 80);
    // The newest point lies at position 50 or later, and still inside the view.
    EXPECT_GE(m.Position(m.GraphPointCount() - 1), 50);
    EXPECT_LE(m.Position(m.GraphPointCount() - 1), shown.upper);
}

TEST_F(Graph, RecordingWithoutALinkStartsTheDemonstrationAndStopsWithTheButtons)
{
    ReportButtons* panel = Part<ReportButtons>(*w);
    EXPECT_TRUE(Control<QPushButton>(panel, "BitBtn7g")->isVisibleTo(panel));
    EXPECT_FALSE(Control<QPushButton>(panel, "BitBtn6g")->isVisibleTo(panel));
    // With no link, the record button starts the demonstration instead, so there is data to
    // record.
    Control<QPushButton>(panel, "BitBtn7g")->click();
    EXPECT_TRUE(home().Demonstration());
    EXPECT_TRUE(Part<LinkPanel>(*w)->DemoRunning());
    EXPECT_TRUE(home().Graph().TimerGRP().isActive());
    EXPECT_TRUE(home().Graph().Recording() && home().Graph().Unsaved());
    EXPECT_FALSE(Control<QPushButton>(panel, "BitBtn7g")->isVisibleTo(panel));
    EXPECT_TRUE(Control<QPushButton>(panel, "BitBtn6g")->isVisibleTo(panel));
    Control<QPushButton>(panel, "BitBtn6g")->click();
    EXPECT_FALSE(home().Graph().TimerGRP().isActive());
    EXPECT_FALSE(home().Graph().Recording());
    EXPECT_TRUE(Control<QPushButton>(panel, "BitBtn7g")->isVisibleTo(panel));
}

TEST_F(Graph, TheChartFollowsTheGraphThroughEveryKindOfShift)
{
    struct Case {
        const char* name;
        bool byOne, stop;
    };
    // Each shift mode is run from a cleared graph for up to 140 ticks, stopping early once
    // stop-when-full halts the timer.
    for (const Case c : {Case{"by one", true, false}, Case{"by percent", false, false},
                         Case{"stop when full", false, true}}) {
        SCOPED_TRACE(c.name);
        home().Settings().SetShiftByOne(c.byOne);
        home().Settings().StopWhenFull = c.stop;
        Part<GraphPage>(*w)->ClearGraph();
        seams.informed.clear();
        Part<GraphPage>(*w)->BitBtn7gClick();
        for (int k = 0; k < 140 && home().Graph().TimerGRP().isActive(); ++k) {
            tick(0.01 * k, k);
            expectChartEqualsModel();
            // An ASSERT inside the helper returns only from the helper, so the loop stops here
            // after a fatal failure.
            if (HasFatalFailure()) return;
        }
        if (c.stop) {
            EXPECT_EQ(home().Graph().Model().GraphPointCount(), 51); // positions 0 ... 50
            EXPECT_EQ(seams.informed, QStringList{"Запись графика закончена."});
            EXPECT_FALSE(home().Graph().Recording());
        } else {
            EXPECT_TRUE(home().Graph().Recording());
        }
        // The chart's lower x bound follows the model's axis minimum in every mode.
        EXPECT_EQ(chart()->xAxis->range().lower, home().Graph().Model().AxisMin());
        Part<GraphPage>(*w)->BitBtn6gClick();
    }
}

TEST_F(Graph, ReadingsFromBeforeTheLinkWentSilentLeaveAGap)
{
    Part<GraphPage>(*w)->BitBtn7gClick();
    // The demonstration is stopped, so only the values set by tick reach the graph.
    home().SetDemonstration(false);
    w->Demo().TimerDemo.stop();
    tick();
    // With the link dead, the next timer tick adds a point whose values are NaN, a gap in the
    // lines.
    home().SetLinkAlive(false);
    seams.now = seams.now.addSecs(1);
    home().Graph().TimerGRPTimer();
    const GraphModel& m = home().Graph().Model();
    ASSERT_EQ(m.GraphPointCount(), 2);
    // 1.23 / 5 × 1000 = 246.
    EXPECT_DOUBLE_EQ(m.Point(0).Y[ChCO], 246); // CO 1.23 % of 5 %
    EXPECT_TRUE(std::isnan(m.Point(1).Y[ChCO]));
    // The clock starts at 13:05:01, so one tick gives 13:05:02 and the next second gives 13:05:03;
    // labels end in a space.
    EXPECT_EQ(m.Label(1), QStringLiteral("13:05:03 "));
    expectChartEqualsModel();
}

TEST_F(Graph, TheCursorShowsAPointUntilRecordingGoesOn)
{
    Part<GraphPage>(*w)->BitBtn7gClick();
    for (int k = 0; k < 5; ++k)
        tick(1.23, 1999);
    Part<GraphPage>(*w)->Chart3Click(2.2); // while recording: nothing
    EXPECT_FALSE(home().Graph().Frozen());
    Part<GraphPage>(*w)->BitBtn6gClick();

    // Five points sit at positions 0 to 4, so 4.0 is the newest point and is not taken, while 2.2
    // selects an earlier point.
    Part<GraphPage>(*w)->Chart3Click(4.0); // the newest point: nothing
    EXPECT_FALSE(home().Graph().Frozen());
    Part<GraphPage>(*w)->Chart3Click(2.2);
    EXPECT_TRUE(home().Graph().Frozen());
    EXPECT_TRUE(chart()->CursorShown());
    // Values are shown with a leading space and a comma as decimal mark.
    EXPECT_EQ(GraphEdit(Part<GraphPage>(*w), ChCO)->text(), QStringLiteral(" 1,23"));
    EXPECT_EQ(GraphEdit(Part<GraphPage>(*w), ChCH)->text(), QStringLiteral(" 1999"));
    // The live readings do not overwrite the point's values.
    Part<GraphPage>(*w)->ShowReadings({QStringLiteral(" 9,999")}, false);
    EXPECT_EQ(GraphEdit(Part<GraphPage>(*w), ChCO)->text(), QStringLiteral(" 1,23"));

    // Recording again releases the point and hides the cursor.
    Part<GraphPage>(*w)->BitBtn7gClick();
    EXPECT_FALSE(home().Graph().Frozen());
    EXPECT_FALSE(chart()->CursorShown());
}

TEST_F(Graph, SavedAsDanAndOpenedAgainTheCurvesAndTheVehicleComeBack)
{
    // The vehicle and owner are written into the saved file and into the proposed file name.
    home().Report().VehicleNumber = QStringLiteral("А123ВС");
    home().Report().Owner = QStringLiteral("Петров");
    Part<GraphPage>(*w)->BitBtn7gClick();
    for (int k = 0; k < 30; ++k)
        tick(0.5 + 0.01 * k, 100 * k);
    ASSERT_TRUE(home().Graph().Unsaved());
    const GraphModel before = home().Graph().Model();

    seams.saveFile = dir.filePath(QStringLiteral("g.dan"));
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn1g")->click();
    EXPECT_FALSE(home().Graph().Recording());
    EXPECT_FALSE(home().Graph().Unsaved());
    EXPECT_TRUE(seams.proposedSave.contains(QStringLiteral("А123ВС_Петров_05-17_13-05-")));
    // 22 bytes per record for 30 points plus 3 further records: 22 × 33 = 726 bytes.
    EXPECT_EQ(QFileInfo(seams.saveFile).size(), 22 * (30 + 3));

    home().Report().VehicleNumber.clear();
    home().Report().Owner.clear();
    // A saved graph is cleared without asking.
    Part<GraphPage>(*w)->BitBtn3gClick(); // saved: cleared without a question
    EXPECT_TRUE(seams.asked.isEmpty());
    EXPECT_EQ(home().Graph().Model().GraphPointCount(), 0);

    seams.openFile = seams.saveFile;
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn2g")->click();
    const GraphModel& after = home().Graph().Model();
    // Opening the file restores the points, labels, vehicle and owner, the chart title and the
    // report.
    ASSERT_EQ(after.GraphPointCount(), before.GraphPointCount());
    for (int i = 0; i < after.GraphPointCount(); ++i) {
        EXPECT_EQ(after.Label(i), before.Label(i));
        // Stored in hundredths of a percent and read back truncated to whole thousandths.
        EXPECT_NEAR(after.Point(i).Y[ChCO], before.Point(i).Y[ChCO], 1.0);
    }
    expectChartEqualsModel();
    EXPECT_EQ(home().Report().VehicleNumber, QStringLiteral("А123ВС"));
    EXPECT_EQ(home().Report().Owner, QStringLiteral("Петров"));
    EXPECT_TRUE(chart()->TitleLines().value(1).startsWith(
        QStringLiteral("№ авт.: А123ВС  Влад.: Петров  Марка: ")));
    EXPECT_TRUE(Part<ReportPage>(*w)->Lines().join('\n').contains(QStringLiteral("А123ВС")));
}

TEST_F(Graph, TextAndPicturesAreWrittenAndAFailureKeepsTheGraphUnsaved)
{
    // Gives the page a size, so the bitmap and EMF exports have an area to draw.
    Part<GraphPage>(*w)->resize(800, 500);
    Part<GraphPage>(*w)->BitBtn7gClick();
    for (int k = 0; k < 10; ++k)
        tick(2.5, 1000);
    Part<GraphPage>(*w)->BitBtn6gClick();

    seams.saveFile = dir.filePath(QStringLiteral("g.txt"));
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn1g")->click();
    QFile text(seams.saveFile);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QStringList lines = Text1251::Decode(text.readAll()).split(QStringLiteral("\r\n"));
    // A header row of channel names, then tab-separated values with comma decimals.
    EXPECT_EQ(lines.value(0), QStringLiteral("CO\tCH\tCO2\tO2\tlamb\tn\tNOx\tTmas\tTime"));
    EXPECT_TRUE(lines.value(1).startsWith(QStringLiteral("2,50\t1000\t")));

    seams.saveFile = dir.filePath(QStringLiteral("g.bmp"));
    // The graph is marked unsaved again before each save, so each save clearing the flag can be
    // seen.
    home().Graph().SetUnsaved(true);
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn1g")->click();
    EXPECT_FALSE(home().Graph().Unsaved());
    const QImage bmp(seams.saveFile);
    ASSERT_FALSE(bmp.isNull());
    EXPECT_EQ(bmp.pixelColor(2, 2), QColor(Qt::white)); // on white, not the chart's colour

    seams.saveFile = dir.filePath(QStringLiteral("g.emf"));
    home().Graph().SetUnsaved(true);
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn1g")->click();
    EXPECT_FALSE(home().Graph().Unsaved());
    QFile emf(seams.saveFile);
    ASSERT_TRUE(emf.open(QIODevice::ReadOnly));
    // Bytes 40 to 43 of an EMF file hold the " EMF" signature of the format's header.
    EXPECT_EQ(emf.read(44).mid(40), QByteArray(" EMF"));

    // A folder that does not exist: told, and the graph stays unsaved.
    for (const char* name : {"g.dan", "g.txt", "g.emf", "g.bmp"}) {
        seams.informed.clear();
        home().Graph().SetUnsaved(true);
        seams.saveFile = dir.filePath(QStringLiteral("missing/") + QLatin1String(name));
        Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn1g")->click();
        EXPECT_TRUE(home().Graph().Unsaved()) << name;
        EXPECT_EQ(seams.informed.size(), 1) << name;
    }
}

TEST_F(Graph, AGraphTooLongForADanFileIsSavedAsItsNewestPointsOnlyWhenAsked)
{
    DanLoad load;
    load.Date = seams.now.date();
    GraphPoint p;
    p.Time = QTime(10, 0);
    // DanMaxPoints + 5 identical points, more than one .dan file can hold.
    load.Points.assign(DanMaxPoints + 5, p);
    home().Graph().Load(load);
    home().Graph().SetUnsaved(true);
    seams.saveFile = dir.filePath(QStringLiteral("long.dan"));
    seams.answers = {UiSeams::No};
    Part<GraphPage>(*w)->BitBtn1gClick();
    // Declining the shortening question writes no file.
    EXPECT_FALSE(QFile::exists(seams.saveFile));
    EXPECT_TRUE(home().Graph().Unsaved());
    seams.answers = {UiSeams::Yes};
    Part<GraphPage>(*w)->BitBtn1gClick();
    // With Yes, the file has DanMaxPoints + 3 records, so only DanMaxPoints points are written,
    // the newest ones.
    EXPECT_EQ(QFileInfo(seams.saveFile).size(), 22 * (DanMaxPoints + 3));
    EXPECT_FALSE(home().Graph().Unsaved());
}

TEST_F(Graph, ClearingAnUnsavedGraphAsksFirst)
{
    Part<GraphPage>(*w)->BitBtn7gClick();
    tick();
    Part<GraphPage>(*w)->BitBtn6gClick();
    seams.answers = {UiSeams::No};
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn3g")->click();
    // An unsaved graph asks before clearing; answering No keeps its one point.
    EXPECT_EQ(seams.asked, QStringList{"Вы действительно хотите стереть текущий график ?"});
    EXPECT_EQ(home().Graph().Model().GraphPointCount(), 1);
    seams.answers = {UiSeams::Yes};
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn3g")->click();
    EXPECT_EQ(home().Graph().Model().GraphPointCount(), 0);
    EXPECT_FALSE(home().Graph().Unsaved());
}

TEST_F(Graph, TheCloseQuestionSavesAnUnsavedGraph)
{
    Part<GraphPage>(*w)->BitBtn7gClick();
    tick();
    Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->setCurrentIndex(PageReadings);
    seams.answers = {UiSeams::Yes};
    seams.saveFile = dir.filePath(QStringLiteral("asked.dan"));
    // Close returns false, which cancels the close after the graph is saved, and the graph tab is
    // shown again.
    EXPECT_FALSE(w->FormCloseQuery());
    EXPECT_EQ(Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->currentIndex(), PageGraph);
    EXPECT_TRUE(QFile::exists(seams.saveFile));
    EXPECT_FALSE(home().Graph().Unsaved());
}

TEST_F(Graph, ChannelBoxesHideTheirLinesAndTheSettingsKeepIt)
{
    box(ChCH)->click();
    EXPECT_FALSE(chart()->Series(ChCH)->visible());
    // The setting stores 1 for a hidden line and 0 for a shown one.
    EXPECT_EQ(home().Settings().SeriesHidden[ChCH], 1);
    box(ChCH)->click();
    EXPECT_TRUE(chart()->Series(ChCH)->visible());
    EXPECT_EQ(home().Settings().SeriesHidden[ChCH], 0);
    // Line names carry their scale with a comma decimal; the n line reads "об\\мин".
    EXPECT_EQ(chart()->Series(ChLambda)->name(), QStringLiteral("lam.: 2,00"));
    EXPECT_EQ(chart()->Series(ChN)->name(), QStringLiteral("n: 6000об\\мин"));
}

TEST_F(Graph, PrintedInLandscapeWithTheTitleAsText)
{
    home().Report().VehicleNumber = QStringLiteral("Х777ХХ");
    home().Graph().RefreshTitle();
    Part<GraphPage>(*w)->BitBtn7gClick();
    for (int k = 0; k < 10; ++k)
        tick(1.0 + 0.1 * k, 500);
    // The print seam sends the printout to a PDF file instead of a printer.
    seams.printToPdf = dir.filePath(QStringLiteral("graph.pdf"));
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn4g")->click();
    EXPECT_FALSE(home().Graph().Recording());
    ASSERT_TRUE(QFile::exists(seams.printToPdf));

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {seams.printToPdf});
    // The external pdfinfo and pdftotext tools read the PDF back.
    ASSERT_TRUE(info.waitForFinished(20000)) << "pdfinfo (poppler-utils) is needed";
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpression size(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+))"));
    const auto m = size.match(infoText);
    ASSERT_TRUE(m.hasMatch()) << infoText.toStdString();
    // Landscape means the page is wider than it is tall.
    EXPECT_GT(m.captured(1).toDouble(), m.captured(2).toDouble()); // landscape

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {seams.printToPdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // The vehicle and the CO scale can be found in the PDF's extracted text, so the title was
    // printed as text.
    EXPECT_TRUE(printed.contains(QStringLiteral("Х777ХХ"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("CO : 5 %")));
}
