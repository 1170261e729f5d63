// The norm diagram of "Нормы": judging the readings, the norm marks and the idle mode.
#include "measure/NormDiagram.h"
#include "NormFixtures.h"

#include "common/SystemFormats.h"

#include <gtest/gtest.h>

namespace {

using NormDiagram = RussianFormats;

constexpr int None = -1;

// Which charts a judging found violated, as one chart or `None`; -2 when more than one.
int ViolatedChart(const std::array<NormChart, NormCharts>& charts)
{
    int found = None;
    for (int ch = 0; ch < NormCharts; ++ch)
        if (charts[ch].Violated) found = found == None ? ch : -2;
    return found;
}

} // namespace

TEST_F(NormDiagram, ReadingAtItsBoundIsWithinTheNorm)
{
    const NormTable t;
    const NormEntry none = t.Entry(0, 3); // "вып. до 01.10.86"
    const NormEntry tiny = MakeEntry({7, 7, 7, 7, 970, 1030, 1100, 2500, 3500});
    const NormEntry noSpeeds = MakeEntry({350, 200, 1200, 600, 0, 0, 0, 0, 0});
    const NormEntry noUpper = MakeEntry({350, 200, 1200, 600, 0, 0, 1100, 2500, 0});
    const struct Case {
        NormEntry entry;
        bool raised;
        double co;
        int ch;
        double lambda;
        int n;
        int violated;
    } cases[] = {
        // CO against the norm of the idle mode in force.
        {t.Entry(0, 0), false, 3.50, 0, 1, 800, None},
        {t.Entry(0, 0), false, 3.51, 0, 1, 800, ChCO},
        {t.Entry(0, 0), true, 2.00, 0, 1, 3000, None},
        {t.Entry(0, 0), true, 2.01, 0, 1, 3000, ChCO},
        {tiny, false, 0.07, 0, 1, 800, None}, // 0.07 x 100 is a hair above 7 in binary
        {tiny, false, 0.071, 0, 1, 800, ChCO},
        // CH likewise, in ppm.
        {t.Entry(0, 0), false, 0, 1200, 1, 800, None},
        {t.Entry(0, 0), false, 0, 1201, 1, 800, ChCH},
        {t.Entry(1, 0), true, 0, 1000, 1, 2500, None},
        {t.Entry(1, 0), true, 0, 1001, 1, 2500, ChCH},
        // Vehicles built before 01.10.86: CO only at minimum idle, CH never.
        {none, false, 4.50, 2000, 1, 800, None},
        {none, false, 4.51, 2000, 1, 800, ChCO},
        {none, true, 5.00, 2000, 1, 3000, None},
        // Lambda: at raised idle only, and only where the row has a band.
        {t.Entry(0, 2), true, 0, 0, 0.97, 3000, None},
        {t.Entry(0, 2), true, 0, 0, 1.03, 3000, None},
        {t.Entry(0, 2), true, 0, 0, 0.969, 3000, ChLambda},
        {t.Entry(0, 2), true, 0, 0, 1.031, 3000, ChLambda},
        {t.Entry(0, 2), true, 0, 0, 0, 3000, None}, // no Lambda reading
        {t.Entry(0, 2), false, 0, 0, 0.5, 800, None},
        {t.Entry(0, 0), true, 0, 0, 0.5, 3000, None},
        {MakeEntry({350, 200, 1200, 600, 1030, 970, 1100, 2500, 3500}), true, 0, 0, 0.5, 3000,
         None}, // a reversed band is no band
        // n: above N.мин at minimum idle, outside Nпов.min..Nпов.max at raised idle.
        {t.Entry(0, 0), false, 0, 0, 1, 1100, None},
        {t.Entry(0, 0), false, 0, 0, 1, 1101, ChN},
        {t.Entry(0, 0), false, 0, 0, 1, 0, None},
        {t.Entry(0, 0), true, 0, 0, 1, 2500, None},
        {t.Entry(0, 0), true, 0, 0, 1, 2499, ChN},
        {t.Entry(0, 0), true, 0, 0, 1, 3500, None},
        {t.Entry(0, 0), true, 0, 0, 1, 3501, ChN},
        {t.Entry(1, 1), true, 0, 0, 1, 2801, ChN},
        // A speed of 0 is no norm.
        {noSpeeds, false, 0, 0, 1, 5000, None},
        {noSpeeds, true, 0, 0, 1, 100, None},
        {noUpper, true, 0, 0, 1, 6000, None},
        {noUpper, true, 0, 0, 1, 2499, ChN},
        // Speeds above 6000 count as 6000.
        {MakeEntry({350, 200, 1200, 600, 0, 0, 1100, 6500, 9000}), true, 0, 0, 1, 6000, None},
    };
    for (const Case& c : cases) {
        TReadings r;
        r.CO = c.co;
        r.CH = c.ch;
        r.Lambda = c.lambda;
        r.n = c.n;
        r.CO2 = 16; // no norms: never violated, even at full scale
        r.O2 = 21;
        r.NOx = 4000;
        r.Tmas = 100;
        EXPECT_EQ(ViolatedChart(JudgeReadings(r, c.entry, c.raised, NormAlarm::FootText)),
                  c.violated)
            << "CO " << c.co << " CH " << c.ch << " Lambda " << c.lambda << " n " << c.n
            << (c.raised ? " raised" : " minimum");
    }
}

TEST_F(NormDiagram, AlarmStyleDecidesWhichPartsTurnRed)
{
    TReadings r;
    r.CO = 4.0; // above 3.50 at minimum idle
    r.CH = 150;
    r.CO2 = 12.3;
    r.O2 = 0.5;
    r.n = 820;
    r.NOx = 7;
    const NormEntry e = NormTable().Entry(0, 0);
    using C = ChartColour;
    const struct Case {
        NormAlarm alarm;
        ChartColour bar, foot, background, title;
    } cases[] = {
        {NormAlarm::Off, C::Quantity, C::Quantity, C::Window, C::Red},
        {NormAlarm::FootText, C::Quantity, C::Red, C::Window, C::Red},
        {NormAlarm::Background, C::Quantity, C::Quantity, C::Red, C::White},
        {NormAlarm::Bar, C::Red, C::Quantity, C::Window, C::Red},
        {NormAlarm::BarAndFootText, C::Red, C::Red, C::Window, C::Red},
    };
    for (const Case& c : cases) {
        const auto charts = JudgeReadings(r, e, false, c.alarm);
        SCOPED_TRACE(int(c.alarm));
        const NormChart& co = charts[ChCO];
        EXPECT_TRUE(co.Violated);
        EXPECT_EQ(co.Bar, c.bar);
        EXPECT_EQ(co.Foot, c.foot);
        EXPECT_EQ(co.Background, c.background);
        EXPECT_EQ(co.Title, c.title);
        // Within its norm: the ordinary look, the title red while the norm is in force.
        const NormChart& ch = charts[ChCH];
        EXPECT_EQ(ch.Bar, C::Quantity);
        EXPECT_EQ(ch.Foot, C::Quantity);
        EXPECT_EQ(ch.Background, C::Window);
        EXPECT_EQ(ch.Title, C::Red);
    }

    const auto charts = JudgeReadings(r, e, false, NormAlarm::Off);
    const std::array<QString, NormCharts> texts{"4,00", "150",     "12,30", "0,50",
                                                "820",  "- - - -", "7"};
    for (int ch = 0; ch < NormCharts; ++ch)
        EXPECT_EQ(charts[ch].FootText, texts[ch]) << ch;
    EXPECT_EQ(charts[ChCO2].Value, 12.3);
    EXPECT_EQ(charts[ChLambda].Value, 0);
    EXPECT_EQ(charts[ChO2].Title, C::Plain);

    // No CO or CH norm at raised idle for the oldest vehicles: both titles in the window's colour.
    const auto old = JudgeReadings(r, NormTable().Entry(0, 3), true, NormAlarm::Off);
    EXPECT_EQ(old[ChCO].Title, C::Window);
    EXPECT_EQ(old[ChCH].Title, C::Window);
}

TEST_F(NormDiagram, MarksShowTheNormsOfTheModeInForce)
{
    const NormTable t;
    const auto marks = [](std::initializer_list<std::pair<double, const char*>> list) {
        std::vector<NormMark> v;
        for (auto [value, label] : list)
            v.push_back({value, QString::fromUtf8(label)});
        return v;
    };
    const struct Case {
        NormEntry entry;
        bool raised;
        int activeCO, activeCH;
        std::vector<NormMark> co, ch, lambda, n;
    } cases[] = {
        {t.Entry(0, 0),
         false,
         350,
         1200,
         marks({{3.5, "3,50"}}),
         marks({{1200, "1200"}}),
         {},
         marks({{1100, "1100"}, {3500, "3500"}, {2500, "2500"}})},
        {t.Entry(0, 0),
         true,
         200,
         600,
         marks({{2.0, "2,00"}}),
         marks({{600, "600"}}),
         {},
         marks({{1100, "1100"}, {3500, "3500"}, {2500, "2500"}})},
        {t.Entry(1, 2), false, 50, 200, marks({{0.5, "0,50"}}), marks({{200, "200"}}),
         marks({{0.97, "0,970"}, {1.03, "1,030"}}),
         marks({{900, "900"}, {2800, "2800"}, {2000, "2000"}})},
        {t.Entry(0, 3),
         true,
         0,
         0,
         {},
         {},
         {},
         marks({{1100, "1100"}, {3500, "3500"}, {2500, "2500"}})},
        // Speeds clamped to 6000: only Nпов.max stays on the scale.
        {MakeEntry({500, 200, 2000, 600, 0, 1999, 6500, 6200, 7000}),
         false,
         500,
         2000,
         {},
         {},
         {},
         marks({{6000, "6000"}})},
        // Without an upper raised speed Nпов.min stands alone.
        {MakeEntry({350, 200, 1200, 600, 970, 970, 1100, 2500, 0}),
         false,
         350,
         1200,
         marks({{3.5, "3,50"}}),
         marks({{1200, "1200"}}),
         {},
         marks({{1100, "1100"}, {2500, "2500"}})},
    };
    for (const Case& c : cases) {
        const NormBars bars = NormBarsFor(c.entry, c.raised);
        SCOPED_TRACE(c.entry[NormEntry::COMaxAtMin]);
        EXPECT_EQ(bars.ActiveCONorm, c.activeCO);
        EXPECT_EQ(bars.ActiveCHNorm, c.activeCH);
        EXPECT_EQ(bars.Marks[ChCO], c.co);
        EXPECT_EQ(bars.Marks[ChCH], c.ch);
        EXPECT_EQ(bars.Marks[ChLambda], c.lambda);
        EXPECT_EQ(bars.Marks[ChN], c.n);
        for (int ch : {ChCO2, ChO2, ChNOx})
            EXPECT_TRUE(bars.Marks[ch].empty());
    }
}

TEST(NormIdle, AutomaticModeSwitchesWithARiseAndFallOfTheEngineSpeed)
{
    const NormTable t;
    const struct Case {
        NormEntry entry;
        int up;   // the first speed of a rise from 0 that switches to raised idle
        int down; // the first speed of a fall from 6000 that switches back
    } cases[] = {
        {t.Entry(0, 0), 2151, 1449},                                   // step 350
        {t.Entry(1, 0), 1726, 1174},                                   // step 275
        {MakeEntry({0, 0, 0, 0, 0, 0, 1100, 1103, 3500}), 1104, 1099}, // step 0
        {MakeEntry({0, 0, 0, 0, 0, 0, 2000, 2000, 3500}), 2001, 1999},
        {MakeEntry({0, 0, 0, 0, 0, 0, 5000, 9000, 9000}), 5751, 5249}, // clamped to 6000 first
    };
    for (const Case& c : cases) {
        bool raised = false;
        int up = -1, down = -1;
        for (int n = 0; n <= 6000 && up < 0; ++n) {
            raised = NextNormRaised(NormIdleMode::Automatic, raised, n, c.entry);
            if (raised) up = n;
        }
        for (int n = 6000; n >= 0 && down < 0; --n) {
            raised = NextNormRaised(NormIdleMode::Automatic, raised, n, c.entry);
            if (!raised) down = n;
        }
        EXPECT_EQ(up, c.up) << c.entry[NormEntry::NMin];
        EXPECT_EQ(down, c.down) << c.entry[NormEntry::NMin];
    }
}

TEST(NormIdle, OnlyTheAutomaticModeSwitchesAndOnlyByTwoSpeedNorms)
{
    const NormEntry e = NormTable().Entry(0, 0);
    for (bool raised : {false, true})
        for (int n : {0, 1000, 3000, 6000}) {
            EXPECT_EQ(NextNormRaised(NormIdleMode::Minimum, raised, n, e), raised);
            EXPECT_EQ(NextNormRaised(NormIdleMode::Raised, raised, n, e), raised);
        }
    EXPECT_FALSE(RaisedForIdleMode(NormIdleMode::Minimum));
    EXPECT_TRUE(RaisedForIdleMode(NormIdleMode::Raised));
    EXPECT_FALSE(RaisedForIdleMode(NormIdleMode::Automatic));

    // Without N.мин or Nпов.min there is no threshold, and the mode stays as it is.
    for (const NormEntry& off : {MakeEntry({350, 200, 1200, 600, 0, 0, 0, 2500, 3500}),
                                 MakeEntry({350, 200, 1200, 600, 0, 0, 1100, 0, 3500})})
        for (bool raised : {false, true})
            for (int n : {0, 500, 3000, 6000})
                EXPECT_EQ(NextNormRaised(NormIdleMode::Automatic, raised, n, off), raised);

    EXPECT_EQ(IdleModeShown(true).Text, QStringLiteral(" ПОВ"));
    EXPECT_EQ(IdleModeShown(false).Text, QStringLiteral(" МИН"));
    EXPECT_NE(IdleModeShown(true).Colour, IdleModeShown(false).Colour);
}
