/*
 * Decides what the norm diagram shows from the readings and the selected norm entry: the idle mode
 * the automatic switch keeps, the norm marks on each chart's axis, and each chart's value, text,
 * violation and colours. Every public function first clamps the entry's speeds.
 * MarkUnknownReadings works on the charts JudgeReadings returned on the same tick and overwrites
 * those whose channel was never received or went stale.
 */
#include "measure/NormDiagram.h"

#include "common/BgrColours.h"
#include "common/SystemFormats.h"

#include <algorithm>

namespace {

constexpr uint32_t Yellow = 0x00FFFF;

// CO and Lambda arrive as decimal texts, so CO x 100 or Lambda x 1000 of a reading that equals
// its norm may come out a hair above or below the integer (0.07 x 100 = 7.000000000000001). A
// reading text has at most 5 decimals, so a real excess is never smaller than this.
constexpr double Hair = 1e-6;

// True only when the scaled reading exceeds the bound by more than Hair: with a CO norm of 7, a
// reading of 0.07 scaled to 7.000000000000001 stays within the norm, while 0.08 (8) is above it.
bool Above(double scaled, int bound)
{
    return scaled > bound + Hair;
}
bool Below(double scaled, int bound)
{
    return scaled < bound - Hair;
}

// Both ends must be set and ordered below the Lambda limit, 0 < low < high < 2000 thousandths; a
// band of 900..900 or one reaching 2000 neither marks nor judges.
bool LambdaBandInForce(const NormEntry& e)
{
    const int low = e[NormEntry::LambdaMin], high = e[NormEntry::LambdaMax];
    return low > 0 && low < high && high < ReadingBounds::LambdaMax;
}

int ActiveCO(const NormEntry& e, bool raised)
{
    return e[raised ? NormEntry::COMaxAtRaised : NormEntry::COMaxAtMin];
}
int ActiveCH(const NormEntry& e, bool raised)
{
    return e[raised ? NormEntry::CHMaxAtRaised : NormEntry::CHMaxAtMin];
}

// At raised idle n must lie within Nпов.min..Nпов.max; at minimum idle it may only not exceed
// N.мин. A speed norm of 0 or less is skipped, so an entry without speeds never flags n.
bool SpeedViolated(int n, const NormEntry& e, bool raised)
{
    const auto over = [&](NormEntry::Field f) { return SpeedInForce(e[f]) && n > e[f]; };
    const auto under = [&](NormEntry::Field f) { return SpeedInForce(e[f]) && n < e[f]; };
    return raised ? over(NormEntry::NRaisedMax) || under(NormEntry::NRaisedMin)
                  : over(NormEntry::NMin);
}

// Applies the user's alarm style to one violated chart; Off leaves the colours JudgeReadings set,
// and Background also turns the title white over the red.
void Signal(NormChart& chart, NormAlarm alarm)
{
    switch (alarm) {
    case NormAlarm::Off:
        break;
    case NormAlarm::FootText:
        chart.Foot = ChartColour::Red;
        break;
    case NormAlarm::Background:
        chart.Background = ChartColour::Red;
        chart.Title = ChartColour::White;
        break;
    case NormAlarm::Bar:
        chart.Bar = ChartColour::Red;
        break;
    case NormAlarm::BarAndFootText:
        chart.Bar = chart.Foot = ChartColour::Red;
        break;
    }
}

} // namespace

bool NextNormRaised(NormIdleMode mode, bool raised, int n, const NormEntry& entry)
{
    if (mode != NormIdleMode::Automatic) return raised;
    const NormEntry e = SpeedClamped(entry);
    const int low = e[NormEntry::NMin], high = e[NormEntry::NRaisedMin];
    if (!SpeedInForce(low) || !SpeedInForce(high)) return raised;
    // Example: N.мин 800 and Nпов.min 2000 give step 300, so the mode turns raised above 1700 and
    // back to minimum below 1100. After clamping high >= low; equal speeds give step 0 and switch
    // just past each norm.
    const int step = (high - low) / 4;
    if (!raised && n > high - step) return true;
    if (raised && n < low + step) return false;
    return raised;
}

IdleModeLook IdleModeShown(bool raised)
{
    return raised ? IdleModeLook{QStringLiteral(" ПОВ"), Yellow}
                  : IdleModeLook{QStringLiteral(" МИН"), Bgr::Lime};
}

NormBars NormBarsFor(const NormEntry& entry, bool raised)
{
    using SystemFormats::Fixed;
    const NormEntry e = SpeedClamped(entry);
    NormBars bars;
    // Stored CO 350 becomes a mark at 3.50 on the percent scale; Lambda 950 becomes one at 0.950.
    bars.ActiveCONorm = ActiveCO(e, raised);
    bars.ActiveCHNorm = ActiveCH(e, raised);
    if (NormInForce(bars.ActiveCONorm, ReadingBounds::COMax)) {
        const double co = bars.ActiveCONorm / 100.0;
        bars.Marks[ChCO].push_back({co, Fixed(co, 2)});
    }
    if (NormInForce(bars.ActiveCHNorm, ReadingBounds::CHMax))
        bars.Marks[ChCH].push_back({double(bars.ActiveCHNorm), QString::number(bars.ActiveCHNorm)});
    if (LambdaBandInForce(e)) {
        for (NormEntry::Field f : {NormEntry::LambdaMin, NormEntry::LambdaMax}) {
            const double lambda = e[f] / 1000.0;
            bars.Marks[ChLambda].push_back({lambda, Fixed(lambda, 3)});
        }
    }
    const int nMin = e[NormEntry::NMin], low = e[NormEntry::NRaisedMin],
              high = e[NormEntry::NRaisedMax];
    const auto markSpeed = [&](int n) {
        bars.Marks[ChN].push_back({double(n), QString::number(n)});
    };
    if (nMin > 0 && nMin < NormSpeedLimit) markSpeed(nMin);
    if (high > 0 && high <= NormSpeedLimit) markSpeed(high);
    // Nпов.min equal to Nпов.max would sit on its mark; without an upper speed norm it stands
    // alone.
    if (low > 0 && low < NormSpeedLimit && (low < high || !SpeedInForce(high))) markSpeed(low);
    return bars;
}

std::array<NormChart, NormCharts> JudgeReadings(const TReadings& r, const NormEntry& entry,
                                                bool raised, NormAlarm alarm)
{
    using SystemFormats::Fixed;
    const NormEntry e = SpeedClamped(entry);
    std::array<NormChart, NormCharts> charts;

    charts[ChCO] = {r.CO, Fixed(r.CO, 2)};
    charts[ChCH] = {double(r.CH), QString::number(r.CH)};
    charts[ChCO2] = {r.CO2, Fixed(r.CO2, 2)};
    charts[ChO2] = {r.O2, Fixed(r.O2, 2)};
    charts[ChN] = {double(r.n), QString::number(r.n)};
    charts[ChLambda] = {r.Lambda, r.Lambda == 0 ? QStringLiteral("- - - -") : Fixed(r.Lambda, 3)};
    charts[ChNOx] = {double(r.NOx), QString::number(r.NOx)};

    const int co = ActiveCO(e, raised), ch = ActiveCH(e, raised);
    const bool coInForce = NormInForce(co, ReadingBounds::COMax);
    const bool chInForce = NormInForce(ch, ReadingBounds::CHMax);
    charts[ChCO].Title = coInForce ? ChartColour::Red : ChartColour::Window;
    charts[ChCH].Title = chInForce ? ChartColour::Red : ChartColour::Window;
    // CO goes through Above so decimal noise cannot flag a reading equal to its norm; CH is whole
    // and compared directly.
    charts[ChCO].Violated = coInForce && Above(r.CO * 100, co);
    charts[ChCH].Violated = chInForce && r.CH > ch;
    // Lambda 0 means no reading, so it is judged only above 0, in thousandths against both ends of
    // the band.
    if (raised && r.Lambda > 0 && LambdaBandInForce(e)) {
        const double lambda = r.Lambda * 1000;
        charts[ChLambda].Violated =
            Below(lambda, e[NormEntry::LambdaMin]) || Above(lambda, e[NormEntry::LambdaMax]);
    }
    charts[ChN].Violated = SpeedViolated(r.n, e, raised);

    for (NormChart& chart : charts)
        if (chart.Violated) Signal(chart, alarm);
    return charts;
}

void MarkUnknownReadings(std::array<NormChart, NormCharts>& judged, const TReadings& readings,
                         const NormEntry& entry, bool raised,
                         const std::array<bool, ChannelCount>& received, bool stale)
{
    const bool allKnown =
        std::all_of(received.begin(), received.begin() + NormCharts, [](bool got) { return got; });
    if (allKnown && !stale) return; // the usual tick: nothing to judge again
    // Judged again with alarms off, so replaced charts keep the titles of the mode in force but
    // show no red.
    const auto calm = JudgeReadings(readings, entry, raised, NormAlarm::Off);
    for (int ch = 0; ch < NormCharts; ++ch) {
        // A received, fresh channel keeps its alarmed chart; while stale every chart is replaced.
        // Only the first seven received flags are read, leaving out the oil channel.
        if (received[ch] && !stale) continue;
        NormChart c = calm[ch];
        c.Violated = false;
        // A never-received channel gets a zero bar and dashes; a stale one keeps its last value
        // and text, only its foot recoloured.
        if (!received[ch]) {
            c.Value = 0;
            c.FootText = QStringLiteral(" - - - -");
        }
        if (stale) c.Foot = ChartColour::Stale;
        judged[ch] = c;
    }
}
