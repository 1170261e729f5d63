// The rules behind the main window's pages: page changes, the view switch, captures and grids.
#include "measure/ViewRules.h"
#include "link/Exchange.h"
#include "measure/Capture.h"
#include "measure/Grids.h"
#include "measure/PageLayout.h"

#include <gtest/gtest.h>

TEST(ViewRules, PageChangeOfTheUserView)
{
    struct Case {
        int page;
        bool dataRecording, graphRecording;
        PollMode mode; // before
        PollMode expectedMode;
        const char* message;
        bool panel25g, panel26g, printerStatus, actions;
    } cases[] = {
        {PageReadings, false, false, PollMode::Signals, PollMode::Readings, "", false, true, false,
         true},
        {PageReport, false, false, PollMode::Readings, PollMode::Readings, "", true, true, false,
         true},
        {PageGraph, false, false, PollMode::Readings, PollMode::Readings, "", true, false, false,
         true},
        {PagePrinter, false, false, PollMode::Readings, PollMode::Printer, "", false, true, true,
         false},
        {PagePrinter, false, true, PollMode::Readings, PollMode::Readings, "Идет запись графика",
         false, true, true, false},
        {PageNorms, true, false, PollMode::Printer, PollMode::Printer, "Идет запись данных", false,
         true, false, true},
        {PagePrinter, true, true, PollMode::Readings, PollMode::Readings, "Идет запись данных",
         false, true, true, false},
    };
    for (const Case& c : cases) {
        const UserPageState s =
            UserPageChange(c.page, true, c.dataRecording, c.graphRecording, c.mode);
        SCOPED_TRACE(c.page);
        EXPECT_EQ(s.ExchangeMode, c.expectedMode);
        EXPECT_EQ(s.Message, QString::fromUtf8(c.message));
        EXPECT_EQ(s.Panel25gVisible, c.panel25g);
        EXPECT_EQ(s.Panel26gVisible, c.panel26g);
        EXPECT_EQ(s.Panel3SVisible, c.printerStatus);
        EXPECT_EQ(s.Panel2SVisible, !c.printerStatus);
        EXPECT_EQ(s.ActionsEnabled, c.actions);
        EXPECT_EQ(s.DiagramRunning, c.page == PageNorms);
    }
    EXPECT_FALSE(UserPageChange(PageNorms, false, false, false, PollMode::Readings).DiagramRunning);
}

TEST(ViewRules, ViewSwitch)
{
    EXPECT_EQ(SwitchView(View::User, false, PollMode::Readings, false).ExchangeMode,
              PollMode::Signals);
    EXPECT_EQ(SwitchView(View::User, true, PollMode::Readings, false).Message,
              QStringLiteral("Идет запись графика"));
    EXPECT_TRUE(SwitchView(View::Adjustment, false, PollMode::Signals, false).Switched);
    for (auto [mode, ending] :
         {std::pair{PollMode::Coefficients, false}, std::pair{PollMode::Signals, true}}) {
        const ViewSwitchResult r = SwitchView(View::Adjustment, false, mode, ending);
        EXPECT_FALSE(r.Switched);
        EXPECT_EQ(r.Message, QStringLiteral("Идет чтение коэффициентов"));
    }
}

TEST(Capture, TrimmedFirstSixCharactersFromThePageShown)
{
    ReadingFields live{" 3,250", " 150", " 12,345", " 1,00", " 820", " - - - -", " 7", " 95,0"};
    ReadingFields graph{" 1,000", " 1", " 2", " 3", " 4", " 5", " 6", " 7"};
    ReportCells cells;
    StoreCapture(cells, CaptureColumn(false, false), true, live, graph);
    EXPECT_EQ(cells[0][ChCO], "3,250");
    EXPECT_EQ(cells[0][ChCO2], "12,345");
    EXPECT_EQ(cells[0][ChLambda], "- - - ");
    StoreCapture(cells, CaptureColumn(true, true), false, live, graph);
    EXPECT_EQ(cells[3][ChCO], "1,000");
    EXPECT_EQ(cells[1][ChCO], "");
}

namespace {
QString Cell(const GridCells& cells, int col, int row)
{
    for (const GridCell& c : cells)
        if (c.Col == col && c.Row == row) return c.Text;
    return QStringLiteral("<none>");
}
} // namespace

TEST(Grids, SignalGridShowsAndPollsOnlyTheMarkedCells)
{
    ReadingsTable t;
    t.Set(1, 3, "1234567");
    t.Set(8, 1, "2.5");
    t.Set(12, 1, "41");
    t.Set(6, 3, "1");
    std::array<bool, 11> rows;
    rows.fill(true);
    std::array<bool, 6> columns;
    columns.fill(true);
    std::array<bool, 35> enabled{};
    GridCells cells = SignalGridCells(t, rows, columns, " мощн.", "темпер", enabled);
    EXPECT_EQ(Cell(cells, 1, 3), "    123456"); // four blanks + text, cut to 10
    EXPECT_EQ(Cell(cells, 4, 1), " АмплКорр");
    EXPECT_EQ(Cell(cells, 4, 3), "    2.5");
    EXPECT_EQ(Cell(cells, 2, 5), "    41");
    EXPECT_EQ(Cell(cells, 6, 6), "    1");
    EXPECT_EQ(Cell(cells, 5, 6), "  вид топл.=");
    EXPECT_EQ(Cell(cells, 1, 11), "     мощн.");
    for (int p = 1; p <= 34; ++p)
        EXPECT_TRUE(enabled[p]) << p;

    columns[0] = false; // CO
    rows[6] = false;    // mark "7": n and the fuel texts
    cells = SignalGridCells(t, rows, columns, "", "", enabled);
    EXPECT_EQ(Cell(cells, 1, 3), "");
    EXPECT_FALSE(enabled[3]);
    EXPECT_EQ(Cell(cells, 3, 7), "");
    EXPECT_EQ(Cell(cells, 6, 6), "");
    for (int p : {13, 27, 31, 32})
        EXPECT_FALSE(enabled[p]) << p;
    EXPECT_TRUE(enabled[5]); // CH row 1
}

TEST(Grids, CoefficientsAndPrinterClock)
{
    ReadingsTable t;
    t.Set(2, 6, "1.1");
    t.Set(3, 1, "9");
    t.Set(13, 1, "77");
    const GridCells coefficients = CoefficientGridCells(t);
    EXPECT_EQ(Cell(coefficients, 2, 1), "1.1");
    EXPECT_EQ(Cell(coefficients, 3, 15), "9");
    EXPECT_EQ(Cell(coefficients, 4, 14), "77");

    const QDateTime now(QDate(2024, 3, 7), QTime(9, 5, 2));
    GridCells clock = PrinterClockCells(now, "     ", "     ");
    EXPECT_EQ(Cell(clock, 1, 1), "       07.03.24");
    EXPECT_EQ(Cell(clock, 2, 1), "       09:05:02");
    EXPECT_EQ(Cell(clock, 1, 2), "        - - - -");
    clock = PrinterClockCells(now, "07.03.24", "09:04:00");
    EXPECT_EQ(Cell(clock, 1, 2), "    07.03.24");
    EXPECT_EQ(Cell(clock, 2, 2), "    09:04:00");
    clock = PrinterClockCells(now, "", "09:04:00");
    EXPECT_EQ(Cell(clock, 1, 2), "    ");
    clock = PrinterClockCells(now, "07.03.24", "9 ч");
    EXPECT_EQ(Cell(clock, 1, 2), "        - - - -");
}

TEST(Grids, PrinterHeaderLinesEndAtEveryZeroAndNeverShowTheLastCode)
{
    std::array<int32_t, 64> codes;
    codes.fill('x');
    codes[0] = 'A', codes[1] = 0, codes[2] = 0, codes[3] = 0xC0; // 'А' in Windows-1251
    codes[4] = 0;
    const QStringList lines = PrinterHeaderMemoLines(codes);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "A");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], QStringLiteral("А"));
    EXPECT_EQ(lines[3], QString(58, 'x')); // codes 5..62
}

TEST(PageLayout, TheScaleFollowsTheSmallerRatioToTheReferenceWithinItsBounds)
{
    struct Case {
        int width, height;
        double expected;
    } cases[] = {
        {ReferenceClientWidth, ReferenceClientHeight, 1.0},
        {2 * ReferenceClientWidth, 2 * ReferenceClientHeight, 2.0},
        {2 * ReferenceClientWidth, ReferenceClientHeight, 1.0}, // the height decides
        {ReferenceClientWidth / 2, 2 * ReferenceClientHeight, 0.5},
        {100, 80, MinPageScale},
        {10000, 8000, MaxPageScale},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(PageScale(c.width, c.height), c.expected) << c.width << "x" << c.height;

    // A small window's page is tried at the readable scale first, then smaller down to the least.
    EXPECT_DOUBLE_EQ(FirstPageScale(ReferenceClientWidth / 2, ReferenceClientHeight / 2),
                     ReadableScale);
    EXPECT_DOUBLE_EQ(FirstPageScale(ReferenceClientWidth * 2, ReferenceClientHeight * 2), 2.0);
    double scale = ReadableScale;
    int steps = 0;
    for (; scale > MinPageScale && steps < 100; ++steps)
        scale = SmallerPageScale(scale);
    EXPECT_DOUBLE_EQ(scale, MinPageScale);
    EXPECT_LT(steps, 10);
    EXPECT_DOUBLE_EQ(SmallerPageScale(MinPageScale), MinPageScale);
}

TEST(PageLayout, TheNormGridAndTheGraphTakeTheirFractionsOfThePage)
{
    // Nine columns of (width - 4) / 9 - 1, the text 8/20 of the row height.
    EXPECT_EQ(NormGridMetricsFor(1000, 600), (NormGridMetrics{109, 33, 13}));
    EXPECT_EQ(NormGridMetricsFor(310, 100), (NormGridMetrics{33, 12, 5})); // the rows' minimum
    // The graph at (1, 1), 82 % wide, as high as the page less 2, unless what stands beside it
    // needs more than the rest.
    EXPECT_EQ(GraphBox(1000, 600, 150), (PageBox{1, 1, 820, 598}));
    EXPECT_EQ(GraphBox(333, 200, 58), (PageBox{1, 1, 273, 198}));
    EXPECT_EQ(GraphBox(333, 200, 70), (PageBox{1, 1, 261, 198}));
}
