#include "settings/DisplayOptions.h"

#include <gtest/gtest.h>
#include <qnamespace.h>

TEST(DisplayOptions, FillEstimateGivesTheFileSizeAndTheTimeToFill)
{
    struct Case {
        int32_t points, intervalMs;
        const char *size, *time;
    } cases[] = {
        {1000, 1000, "22.066", "0 час. 16 мин. 40 сек."},         // the defaults
        {100000, 20000, "2.200.066", "555 час. 33 мин. 20 сек."}, // the largest
        {50, 100, "1.166", "0 час. 0 мин. 5 сек."},               // the smallest
        {3600, 1000, "79.266", "1 час. 0 мин. 0 сек."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points at " << c.intervalMs << " ms");
        const FillEstimate e = GraphFillEstimate(c.points, c.intervalMs);
        EXPECT_EQ(e.SizeLine, QStringLiteral("   Max.размер файла (*.dan):  ") +
                                  QString::fromUtf8(c.size) + QStringLiteral("  байт"));
        EXPECT_EQ(e.TimeLine, QStringLiteral("   Время заполнения:  ") + QString::fromUtf8(c.time));
    }
}

TEST(DisplayOptions, FileSizeTextPutsAPointBetweenThousands)
{
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1.000"},
        {1005, "1.005"},
        {999999, "999.999"},
        {1000000, "1.000.000"},
        {1002003, "1.002.003"},
        {2200066, "2.200.066"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(FileSizeText(bytes), QString::fromUtf8(text)) << bytes;
}

// The dialog's fields and the start-up's check of the settings file agree on every range, so the
// dialog can store nothing the next start would throw away, and takes everything it keeps.
TEST(DisplayOptions, NumberFieldsHaveTheRangesTheLoadCheckKeeps)
{
    ASSERT_EQ(OptionNumbers().size(), 15u);
    // Room for every number of points on screen and in all.
    TProgramSettings roomy;
    roomy.PointsOnScreen = 50;
    roomy.TotalPoints = 100000;
    for (const OptionNumber& n : OptionNumbers()) {
        SCOPED_TRACE(n.Control);
        for (const int32_t edge : {n.Min, n.Max}) {
            TProgramSettings s = roomy;
            n.At(s) = edge;
            EXPECT_EQ(OptionsProblem(s), QString()) << edge;
            EXPECT_TRUE(ResetOutOfRange(s).isEmpty()) << edge;
        }
        for (const int32_t outside : {n.Min - 1, n.Max + 1, 0, -1}) {
            if (outside >= n.Min && outside <= n.Max) continue;
            TProgramSettings s = roomy;
            n.At(s) = outside;
            EXPECT_TRUE(OptionsProblem(s).startsWith(
                QStringLiteral("«") + QString::fromUtf8(n.Caption) + QStringLiteral("»")))
                << outside;
            EXPECT_FALSE(ResetOutOfRange(s).isEmpty()) << outside;
        }
    }
}

TEST(DisplayOptions, OptionsThatWouldStopTheGraphAreRefused)
{
    struct Case {
        const char* what;
        int32_t onScreen, total, percent;
        bool byOne;
        const char* problem; // the start of the message; empty: stored
    } cases[] = {
        {"defaults", 250, 1000, 25, true, ""},
        {"as many on screen as in all", 2000, 2000, 25, false, ""},
        {"more on screen than in all", 300, 250, 25, true, ""},
        {"the most on screen, the fewest in all", 2000, 50, 25, false, ""},
        {"a shift of half a point", 50, 1000, 1, false, "Сдвиг по заполнении экрана на 1 %"},
        {"a shift of one point", 50, 1000, 2, false, ""},
        {"the percent unused while shifting by one", 50, 1000, 1, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TProgramSettings s;
        s.PointsOnScreen = c.onScreen;
        s.TotalPoints = c.total;
        s.ShiftPercent = c.percent;
        s.SetShiftByOne(c.byOne);
        const QString problem = OptionsProblem(s);
        if (*c.problem == 0)
            EXPECT_EQ(problem, QString());
        else
            EXPECT_TRUE(problem.startsWith(QString::fromUtf8(c.problem))) << problem.toStdString();
    }
}

TEST(DisplayOptions, DefaultsResetEveryOptionAndNothingElse)
{
    TProgramSettings s;
    for (const OptionNumber& n : OptionNumbers())
        n.At(s) += n.Step;
    s.AlarmStyle = 4;
    s.PointerColour = s.ChartBackColour = s.ChartFontColour = 0x123456;
    s.SetShiftByOne(false);
    s.StopWhenFull = 1;
    s.LegendHidden = 1;
    for (uint32_t& c : s.SeriesColour)
        c = 0x010203;
    s.ReadingsFontColour = s.ReadingsBackColour = s.LabelsFontColour = 0x111111;
    s.ReadingsLikeGraphs = 0;
    s.ReportFontColour = s.ReportBackColour = s.HeaderFontColour = s.HeaderBackColour = 0x222222;
    s.DateTimeFontColour = s.DateTimeBackColour = 0x333333;
    // Not the dialog's to reset: kept, only shown.
    s.LabelsBackColour = 0x444444;
    s.IndIntervalSlow = 200;
    s.RowMarks[8] = 0;
    s.AnalysisColours[0] = 0x555555;

    LoadOptionDefaults(s);
    TProgramSettings expected;
    expected.LabelsBackColour = 0x444444;
    expected.IndIntervalSlow = 200;
    expected.RowMarks[8] = 0;
    expected.AnalysisColours[0] = 0x555555;
    EXPECT_EQ(s, expected);
    EXPECT_TRUE(s.ShiftByOne());

    TProgramSettings analysis = expected;
    analysis.ChoiceBackColour = 0x666666;
    LoadAnalysisColourDefaults(analysis);
    TProgramSettings analysisExpected;
    analysisExpected.LabelsBackColour = 0x444444;
    analysisExpected.RowMarks[8] = 0;
    EXPECT_EQ(analysis, analysisExpected);
}

TEST(DisplayOptions, KeysThatWouldEmptyAFieldBringItToItsMinimum)
{
    const struct {
        int key;
        bool keypad, resets;
    } cases[] = {
        {Qt::Key_Backspace, false, true}, {Qt::Key_Space, false, true},
        {Qt::Key_Delete, false, true},    {Qt::Key_Minus, false, true},
        {Qt::Key_Minus, true, true},      {Qt::Key_Equal, false, true},
        {Qt::Key_Plus, true, true},       {Qt::Key_Plus, false, false}, // shift and "="
        {Qt::Key_5, false, false},        {Qt::Key_Return, false, false},
        {Qt::Key_Up, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyResetsToMinimum(c.key, c.keypad), c.resets) << c.key << " " << c.keypad;
}

TEST(DisplayOptions, TheDialogOpensOnThePageOfTheUserViewsPage)
{
    const int expected[] = {int(OptionsPage::Readings), int(OptionsPage::Scale),
                            int(OptionsPage::Graph), int(OptionsPage::Readings),
                            int(OptionsPage::Norms)};
    for (int page = 0; page < 5; ++page)
        EXPECT_EQ(OptionsPageFor(page), expected[page]) << page;
    EXPECT_EQ(OptionsPageFor(-1), -1);
    EXPECT_EQ(OptionsPageFor(5), -1);
}
