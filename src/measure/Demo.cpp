#include "measure/Demo.h"

#include "common/SystemFormats.h"

#include <QRandomGenerator>

DemoDraw SystemDemoDraw()
{
    // Seeded once from the system; drawing again from a generator re-seeded by a coarse clock on
    // every tick would show the same "random" values for a whole second.
    return [] { return static_cast<int>(QRandomGenerator::global()->bounded(50)); };
}

void FillDemoReadings(ReadingsTable& table, const DemoDraw& draw)
{
    using systemformats::fixed;
    struct Row {
        int group, item;
        int base;
        double divisor; // 0: a whole number
        int decimals;
    };
    static constexpr Row rows[] = {
        {1, 1, 320, 100, 3},   {2, 1, 1000, 0, 0},   {3, 1, 500, 100, 3},
        {4, 1, 1000, 100, 2},  {6, 2, 1200, 1000, 3}, {5, 1, 800, 0, 0},
        {16, 1, 350, 100, 3},  {7, 1, 200, 0, 0},     {6, 1, 9500, 100, 2},
    };
    for (const Row& row : rows) {
        const int value = row.base + draw();
        table.Set(row.group, row.item,
                  row.divisor == 0 ? QString::number(value) : fixed(value / row.divisor, row.decimals));
    }
}
