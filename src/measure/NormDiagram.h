#pragma once
// The norm diagram of "Нормы": the idle mode in force (`ShowIdleMode`, the automatic switching),
// the norms the charts mark (`ShowNormBars`), and one judging of the readings (`TimerDia`). The
// window draws; what it draws is decided here. Every function clamps the entry's speeds first
// (`SpeedClamped`), so a caller cannot judge against a speed the grid would not show.

#include "exhaust/NormTable.h"
#include "measure/NormGrid.h"
#include "measure/Readings.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// The seven charts: every channel but the oil temperature, in channel order (`ChCO` .. `ChNOx`).
inline constexpr int NormCharts = ChOil;

// The top of each chart's scale; every scale starts at 0.
inline constexpr std::array<double, NormCharts> NormChartScales = {
    ReadingBounds::COMax / 100.0, double(ReadingBounds::CHMax), ReadingBounds::CO2Max / 100.0,
    ReadingBounds::O2Max / 100.0, double(ReadingBounds::NMax),  ReadingBounds::LambdaMax / 1000.0,
    double(ReadingBounds::NOxMax)};

// ListBox3k: the idle mode chosen by the user (`NormIdleMode` of the settings).
enum class NormIdleMode { Minimum = 0, Raised = 1, Automatic = 2 };

// `NormRaised` right after the mode is chosen (and at start-up): raised only for "повышенные";
// the automatic mode starts at minimum idle and switches at the next tick.
constexpr bool RaisedForIdleMode(NormIdleMode mode)
{
    return mode == NormIdleMode::Raised;
}

// `NormRaised` after one diagram tick at engine speed `n`. Only the automatic mode changes it:
// with step = (Nпов.min - N.мин) / 4, it turns raised above Nпов.min - step and back to minimum
// below N.мин + step, so a speed between the two keeps the mode it had. Without both speed norms
// there is nothing to switch by and the mode stays.
bool NextNormRaised(NormIdleMode mode, bool raised, int n, const NormEntry& entry);

// `Edit7`: the idle mode the diagram judges by, as text and the field's colour (0x00BBGGRR).
struct IdleModeLook {
    QString Text;
    uint32_t Colour = 0;
};
IdleModeLook IdleModeShown(bool raised);

// One norm mark on a chart's right-hand axis, labelled with its text.
struct NormMark {
    double Value = 0;
    QString Label;
    bool operator==(const NormMark&) const = default;
};

// What `ShowNormBars` needs: the CO and CH norms of the idle mode in force (0 or any value out of
// force: no norm) and the marks of each chart. CO and CH are marked for the mode in force, the
// Lambda band and the three speeds whatever the mode.
struct NormBars {
    int ActiveCONorm = 0; // 0.01 %
    int ActiveCHNorm = 0; // ppm
    std::array<std::vector<NormMark>, NormCharts> Marks;
};
NormBars NormBarsFor(const NormEntry& entry, bool raised);

// "Сигнализация превышения" (`AlarmStyle` of the settings): how a violation shows.
enum class NormAlarm { Off = 0, FootText = 1, Background = 2, Bar = 3, BarAndFootText = 4 };

// The colour a part of a chart takes: the user's colour of the quantity, the window's colour, the
// title's ordinary colour, or the alarm colours.
// Stale: a value from before the link went silent.
enum class ChartColour { Quantity, Window, Plain, Red, White, Stale };

// One chart after a diagram tick. The foot frame always takes the window's colour.
struct NormChart {
    double Value = 0; // the value bar's height, on the chart's scale
    QString FootText;
    bool Violated = false;
    ChartColour Bar = ChartColour::Quantity;
    ChartColour Foot = ChartColour::Quantity;
    ChartColour Background = ChartColour::Window;
    ChartColour Title = ChartColour::Plain;
    bool operator==(const NormChart&) const = default;
};

// Judges the readings against the entry in the idle mode in force. A reading equal to its bound
// is within the norm. CO and CH are judged against the norms of the mode when in force (their
// titles red while so, else in the window's colour); Lambda only at raised idle, when it is above
// 0 and 0 < Lam.min < Lam.max < 2.000; n above N.мин at minimum idle, outside Nпов.min..Nпов.max
// at raised idle, each speed only when it is a norm. CO2, O2 and NOx have no norm.
std::array<NormChart, NormCharts> JudgeReadings(const TReadings& readings, const NormEntry& entry,
                                                bool raised, NormAlarm alarm);

// What the diagram may claim: a quantity the analyser has not sent since the link came up shows
// " - - - -" and judges nothing; while the link is silent the last values stay, in the stale
// colour, and judge nothing either. Such charts take the colours of the judging without alarms.
void MarkUnknownReadings(std::array<NormChart, NormCharts>& judged, const TReadings& readings,
                         const NormEntry& entry, bool raised,
                         const std::array<bool, ChannelCount>& received, bool stale);
