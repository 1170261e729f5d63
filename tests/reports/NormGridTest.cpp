// The norm grid of "Нормы": its texts, the speed clamp and the editing of a user row.
#include "measure/NormGrid.h"
#include "NormFixtures.h"

#include "common/SystemFormats.h"

#include <gtest/gtest.h>

namespace {

using NormGrid = RussianFormats;

std::array<int16_t, 3> Speeds(const NormEntry& e)
{
    return {e[NormEntry::NMin], e[NormEntry::NRaisedMin], e[NormEntry::NRaisedMax]};
}

const QString Refusal = QStringLiteral("Возможно изменение \"Настройки1\" и \"Настройки2\" в "
                                       "сочетании с любой системой нейтрализации.");

} // namespace

TEST_F(NormGrid, RowTextsShowOnlyTheNormsInForce)
{
    const QString none = QStringLiteral("          ----");
    const QString b = QStringLiteral("        ");
    const NormTable table;
    const struct Case {
        NormEntry entry;
        std::array<QString, 9> texts;
    } cases[] = {
        {table.Entry(0, 0),
         {b + "3,50", b + "2,00", b + "1200", b + "600", none, none, b + "1100", b + "2500",
          b + "3500"}},
        {table.Entry(1, 2),
         {b + "0,50", b + "0,30", b + "200", b + "200", b + "0,970", b + "1,030", b + "900",
          b + "2000", b + "2800"}},
        // "вып. до 01.10.86": only CO at minimum idle.
        {table.Entry(0, 3),
         {b + "4,50", none, none, none, none, none, b + "1100", b + "2500", b + "3500"}},
        // Each quantity's limit is no norm, one below it is; speeds are shown whatever they are.
        {MakeEntry({500, 499, 2000, 1999, 2000, 1999, 0, -1, 6000}),
         {none, b + "4,99", none, b + "1999", none, b + "1,999", b + "0", b + "-1", b + "6000"}},
        {MakeEntry({-350, 1, -1, 1, -970, 1, 5, 5, 5}),
         {none, b + "0,01", none, b + "1", none, b + "0,001", b + "5", b + "5", b + "5"}},
    };
    for (const Case& c : cases) {
        const NormGridView view = NormGridFor(2, c.entry);
        ASSERT_EQ(view.Cells.size(), 9u);
        for (int col = 0; col < 9; ++col)
            EXPECT_EQ(view.Cells[col], (GridCell{col, 2, c.texts[col]})) << "column " << col;
    }
}

TEST_F(NormGrid, HintSaysWhoseNormsTheGroupHolds)
{
    const NormEntry e = NormTable().Entry(0, 0);
    EXPECT_EQ(NormGridFor(0, e).Hint, QStringLiteral("Нормы по ГОСТ Р 52033-2003"));
    EXPECT_EQ(NormGridFor(1, e).Hint, QStringLiteral("Нормы по ГОСТ Р 52033-2003"));
    EXPECT_EQ(NormGridFor(2, e).Hint, QStringLiteral("Ручная установка параметров"));
    EXPECT_EQ(NormGridFor(3, e).Hint, QStringLiteral("Ручная установка параметров"));
}

TEST_F(NormGrid, SpeedClampKeepsTheSpeedsInOrderAndAtMost6000)
{
    // (N.мин, Nпов.min, Nпов.max) before and after.
    const std::pair<std::array<int16_t, 3>, std::array<int16_t, 3>> cases[] = {
        {{1100, 2500, 3500}, {1100, 2500, 3500}},
        {{1100, 2500, 7000}, {1100, 2500, 6000}},
        {{1100, 6500, 7000}, {1100, 6000, 6000}},
        {{6800, 6500, 32767}, {6000, 6000, 6000}},
        {{3000, 2500, 2000}, {2000, 2000, 2000}},
        // A speed that is no norm limits nothing: switching it off keeps the others.
        {{1100, 2500, 0}, {1100, 2500, 0}},
        {{1100, 0, 3500}, {1100, 0, 3500}},
        {{7000, 0, 0}, {6000, 0, 0}},
        {{1200, 1100, -5}, {1100, 1100, -5}},
    };
    for (const auto& [before, after] : cases) {
        const NormEntry in =
            MakeEntry({350, 200, 1200, 600, 970, 1030, before[0], before[1], before[2]});
        const NormEntry out = SpeedClamped(in);
        EXPECT_EQ(Speeds(out), after) << before[0] << " " << before[1] << " " << before[2];
        EXPECT_TRUE(std::equal(in.Values.begin(), in.Values.begin() + 6, out.Values.begin()));
        EXPECT_EQ(Speeds(NormGridFor(2, in).Entry), after);
    }
}

TEST_F(NormGrid, EditedTextToStoredValue)
{
    const struct Case {
        const char* text;
        int column;
        int stored;
    } cases[] = {
        {"3,5", 0, 350},
        {"2.05", 1, 205},
        {"abc", 0, 0},
        {"", 6, 0},
        {"  1100 ", 6, 1100},
        {"0,97", 4, 970},
        {"1.03", 5, 1030},
        {"1200", 2, 1200},
        {"0005", 7, 5},
        {"7000", 8, 7000},
        {"-3,5", 0, 350},
        {"1e3", 6, 13},
        {"1.5%", 0, 15},
        {"1.2,3", 0, 12},
        {"          ----", 3, 0},
        // Halves to even, on the decimal text itself (2.015 is no binary number).
        {"12,5", 2, 12},
        {"13,5", 2, 14},
        {"12,51", 2, 13},
        {"0,125", 0, 12},
        {"0,135", 0, 14},
        {"2,015", 0, 202},
        {"2,025", 0, 202},
        {"0,0015", 5, 2},
        {"0,0005", 4, 0},
        {"0,00000000000000000000000009", 0, 0},
        // Beyond the 16-bit field: kept at its top instead of wrapping round.
        {"32767", 6, 32767},
        {"32768", 6, 32767},
        {"400", 0, 32767},
        {"99999999999999999999999999", 8, 32767},
        {"327,675", 0, 32767},
        {"99999999999999999999,5", 4, 32767},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseNormEdit(QString::fromUtf8(c.text), c.column), c.stored)
            << c.text << " in column " << c.column;
}

TEST_F(NormGrid, EditOfAUserRowGivesTheNewEntryAndTheFixedGroupsAreRefused)
{
    const NormEntry start = NormTable().Entry(0, 0);
    for (int group : {0, 1, -1, 4}) {
        const NormEdit edit = EditNormEntry(start, group, 0, QStringLiteral("3,5"));
        EXPECT_FALSE(edit.Entry) << group;
        EXPECT_EQ(edit.Refusal, Refusal) << group;
        EXPECT_EQ(NormEditRefusal(group), Refusal) << group;
    }
    for (int group : {2, 3}) {
        EXPECT_TRUE(NormEditRefusal(group).isEmpty());
        const NormEdit edit = EditNormEntry(start, group, 1, QStringLiteral("1,25"));
        ASSERT_TRUE(edit.Entry);
        EXPECT_TRUE(edit.Refusal.isEmpty());
        NormEntry expected = start;
        expected[NormEntry::COMaxAtRaised] = 125;
        EXPECT_EQ(*edit.Entry, expected);
    }

    // 7000 for Nпов.max leaves 6000, and the lower speeds are lowered to it when larger.
    const NormEntry high = MakeEntry({350, 200, 1200, 600, 0, 0, 6500, 6200, 3500});
    EXPECT_EQ(Speeds(*EditNormEntry(high, 2, 8, QStringLiteral("7000")).Entry),
              (std::array<int16_t, 3>{6000, 6000, 6000}));
    // No digits switches the norm off.
    EXPECT_EQ((*EditNormEntry(start, 3, 2, QStringLiteral("нет")).Entry)[NormEntry::CHMaxAtMin], 0);

    // No column selected in the grid: nothing to store and nothing to say.
    for (int column : {-1, 9}) {
        const NormEdit edit = EditNormEntry(start, 2, column, QStringLiteral("1"));
        EXPECT_FALSE(edit.Entry);
        EXPECT_TRUE(edit.Refusal.isEmpty());
    }
}
