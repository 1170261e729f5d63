#include "measure/Demo.h"

#include "common/SystemFormats.h"
#include "measure/Readings.h"

#include <QRandomGenerator>

DemoDraw SystemDemoDraw()
{
    // Seeded once from the system; drawing again from a generator re-seeded by a coarse clock on
    // every tick would show the same "random" values for a whole second.
    return [] { return static_cast<int>(QRandomGenerator::global()->bounded(50)); };
}

void FillDemoReadings(ReadingsTable& table, const DemoDraw& draw)
{
    using SystemFormats::Fixed;
    struct Row {
        ChannelMap::Position at;
        int base;
        double divisor; // 0: a whole number
        int decimals;
    };
    using namespace ChannelMap;
    static constexpr Row rows[] = {
        {CO, 320, 100, 3},          {CH, 1000, 0, 0},        {CO2, 500, 100, 3},
        {O2, 1000, 100, 2},         {Lambda, 1200, 1000, 3}, {N, 800, 0, 0},
        {COCorrected, 350, 100, 3}, {NOx, 200, 0, 0},        {OilTemperature, 9500, 100, 2},
    };
    for (const Row& row : rows) {
        const int value = row.base + draw();
        table.Set(row.at.Group, row.at.Item,
                  row.divisor == 0 ? QString::number(value)
                                   : Fixed(value / row.divisor, row.decimals));
    }
}
