#include "measure/Readings.h"
#include "common/SystemFormats.h"
#include "measure/Demo.h"

#include <gtest/gtest.h>

namespace {
// Every test here sees the Russian formats: decimal comma, dd.MM.yyyy.
struct RussianFormats : testing::Test {
    void SetUp() override { SystemFormats::PinLocale(QLocale(QLocale::Russian, QLocale::Russia)); }
    void TearDown() override { SystemFormats::UnpinLocale(); }
};
using Readings = RussianFormats;
} // namespace

TEST(ParseReading, ReadsDigitsSignAndTheLeftmostMark)
{
    const std::pair<const char*, double> cases[] = {
        {"3.25", 3.25}, {"12,5", 12.5}, {"-0.02", -0.02}, {"0.0.5", 0.005}, {"abc", 0},
        {"  7 ", 7},    {"", 0},        {"1-2", 12},      {"-", 0},         {"1.5%", 0.15},
    };
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(ParseReading(QString::fromUtf8(text)), value) << text;
}

TEST_F(Readings, BoundsAndFormatsOfTheEightFields)
{
    struct Case {
        ChannelMap::Position at;
        const char* text;
        Channel channel;
        const char* shown;
    };
    const Case cases[] = {
        {ChannelMap::CO, "7.5", ChCO, " 5,000"},
        {ChannelMap::CO, "-0.03", ChCO, " 0,000"},
        {ChannelMap::CO, "0.523", ChCO, " 0,523"},
        {ChannelMap::CH, "150", ChCH, " 150"},
        {ChannelMap::CH, "  150", ChCH, " 150"},
        {ChannelMap::CH, "15a", ChCH, " 0"},
        {ChannelMap::CH, "2500", ChCH, " 2000"},
        {ChannelMap::CO2, "17", ChCO2, " 16,000"},
        {ChannelMap::O2, " 20.95", ChO2, " 20,95"},
        {ChannelMap::N, "6500", ChN, " 6000"},
        {ChannelMap::N, "-5", ChN, " 0"},
        {ChannelMap::Lambda, "0", ChLambda, " - - - -"},
        {ChannelMap::Lambda, "0.000", ChLambda, " - - - -"},
        {ChannelMap::Lambda, "1.015", ChLambda, " 1,015"},
        {ChannelMap::Lambda, "2.5", ChLambda, " 2,000"},
        {ChannelMap::NOx, "4100", ChNOx, " 4000"},
        {ChannelMap::OilTemperature, "19.9", ChOil, " - - - -"},
        {ChannelMap::OilTemperature, "100.1", ChOil, " - - - -"},
        {ChannelMap::OilTemperature, "20", ChOil, " 20,0"},
        {ChannelMap::OilTemperature, "85.44", ChOil, " 85,4"},
    };
    for (const Case& c : cases) {
        ReadingsTable table;
        table.Set(c.at.Group, c.at.Item, QString::fromUtf8(c.text));
        const auto texts = ReadingTexts(ReadReadings(table, false));
        EXPECT_EQ(texts[c.channel], QString::fromUtf8(c.shown)) << c.text;
    }
}

TEST_F(Readings, CorrectedCOReplacesMeasuredCO)
{
    ReadingsTable table;
    table.Set(1, 1, "1.000");
    table.Set(16, 1, "0.800");
    EXPECT_DOUBLE_EQ(ReadReadings(table, false).CO, 1.0);
    EXPECT_DOUBLE_EQ(ReadReadings(table, true).CO, 0.8);
}

TEST(CaptureHints, SpeedWindowsAreStrict)
{
    EXPECT_FALSE(CaptureHintsFor(100, 1000, 2400, 2600).MinimumGreen);
    EXPECT_TRUE(CaptureHintsFor(101, 1000, 2400, 2600).MinimumGreen);
    EXPECT_FALSE(CaptureHintsFor(1000, 1000, 2400, 2600).MinimumGreen);
    EXPECT_FALSE(CaptureHintsFor(2400, 1000, 2400, 2600).RaisedGreen);
    EXPECT_TRUE(CaptureHintsFor(2500, 1000, 2400, 2600).RaisedGreen);
    EXPECT_EQ(CaptureText(" - - - -"), QStringLiteral("- - - "));
    EXPECT_EQ(CaptureText("  1234567 "), QStringLiteral("123456"));
}

TEST_F(Readings, DemonstrationStaysWithinItsRanges)
{
    for (int r : {0, 49}) {
        ReadingsTable table;
        FillDemoReadings(table, [r] { return r; });
        const TReadings v = ReadReadings(table, false);
        const double co = r == 0 ? 3.2 : 3.69;
        EXPECT_DOUBLE_EQ(v.CO, co);
        EXPECT_EQ(v.n, 800 + r);
        EXPECT_EQ(v.CH, 1000 + r);
        EXPECT_NE(v.Lambda, 0);
        EXPECT_GE(v.Tmas, 95.0);
        EXPECT_DOUBLE_EQ(ReadReadings(table, true).CO, r == 0 ? 3.5 : 3.99);
        EXPECT_EQ(table.At(1, 1), r == 0 ? "3,200" : "3,690");
        EXPECT_EQ(table.At(6, 1), r == 0 ? "95,00" : "95,49");
        EXPECT_EQ(table.At(8, 1), "0") << "nothing else changes";
    }
}

TEST_F(Readings, SystemFormatsHaveNoTimeZone)
{
    EXPECT_EQ(SystemFormats::ShortDate(QDate(2026, 12, 12)), QStringLiteral("12.12.2026"));
    EXPECT_EQ(SystemFormats::LongTime(QTime(9, 5, 1)), QStringLiteral("09:05:01"));
}
