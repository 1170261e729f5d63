#include "measure/SelfCheck.h"

#include "common/BgrColours.h"
#include "measure/Grids.h"
#include "measure/Readings.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace AnalysisLimit;

// Grid and table texts may carry blanks; anything else that is not a whole number fails.
std::optional<int32_t> StrictWhole(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int32_t>(value) : std::nullopt;
}

// Nearest whole number, halves to even (the default rounding mode).
double Rounded(double value)
{
    return std::nearbyint(value);
}

class Checker {
public:
    explicit Checker(std::span<const int32_t, Count> limits) : limits_(limits) {}

    // False when the text is not a whole number: the check stops there.
    bool Whole(QStringView item, const QString& text, int minIndex)
    {
        const std::optional<int32_t> value = StrictWhole(text);
        if (!value) {
            Append(item, text);
            stopped_ = true;
            return false;
        }
        Judge(item, text, *value, minIndex);
        return true;
    }
    void Thousandths(QStringView item, const QString& text, int minIndex)
    {
        Judge(item, text, Rounded(ParseReading(text) * 1000), minIndex);
    }
    void Units(QStringView item, const QString& text, int minIndex)
    {
        Judge(item, text, Rounded(ParseReading(text)), minIndex);
    }

    const QString& Message() const { return message_; }
    bool Stopped() const { return stopped_; }

private:
    void Judge(QStringView item, const QString& text, double value, int minIndex)
    {
        if (value < limits_[minIndex] || value > limits_[minIndex + 1]) Append(item, text);
    }
    void Append(QStringView item, const QString& text)
    {
        message_ += item;
        message_ += text;
        message_ += QStringLiteral(",  ");
    }

    std::span<const int32_t, Count> limits_;
    QString message_;
    bool stopped_ = false;
};

} // namespace

const std::array<AnalysisLimitField, Count> AnalysisLimitFields = {{
    {u"SpinEdit2", K7GainMin, 1, false, false, u"АРУ"},
    {u"SpinEdit5", K7GainMax, 1, false, true, u"АРУ"},
    {u"SpinEdit3", K7AmplitudeMin, 100, false, false, u"Амплитуда *1000"},
    {u"SpinEdit6", K7AmplitudeMax, 100, false, true, u"Амплитуда *1000"},
    {u"SpinEdit4", K7OxygenMin, 100, false, false, u"Кислород*1000"},
    {u"SpinEdit7", K7OxygenMax, 100, false, true, u"Кислород*1000"},
    {u"SpinEdit10", K7NOxMin, 100, false, false, u"     NOx   "},
    {u"SpinEdit1", K7NOxMax, 100, false, true, u"     NOx   "},
    {u"SpinEdit14", K7CuvetteMin, 1, false, false, u"    Ткюв   "},
    {u"SpinEdit13", K7CuvetteMax, 1, false, true, u"    Ткюв   "},
    {u"SpinEdit8", LorsoGainMin, 1, true, false, u"АРУ"},
    {u"SpinEdit11", LorsoGainMax, 1, true, true, u"АРУ"},
    {u"SpinEdit9", LorsoAmplitudeMin, 100, true, false, u"Амплитуда*1000"},
    {u"SpinEdit12", LorsoAmplitudeMax, 100, true, true, u"Амплитуда*1000"},
    {u"SpinEdit16", LorsoCuvetteMin, 1, true, false, u"    Ткюв   "},
    {u"SpinEdit15", LorsoCuvetteMax, 1, true, true, u"    Ткюв   "},
}};

AnalysisGroup AnalysisGroupOf(int modelItem)
{
    switch (modelItem) {
    case 0:
    case 1:
    case 3:
        return AnalysisGroup::K7;
    case 2:
    case 4:
        return AnalysisGroup::Lorso;
    default:
        return AnalysisGroup::None;
    }
}

AnalysisValues AnalysisValuesOf(const ReadingsTable& table)
{
    constexpr int GainRow = 14; // "   АРУ"
    AnalysisValues v;
    QString* gains[] = {&v.GainCO, &v.GainCH, &v.GainCO2, &v.GainREF};
    for (const GridCell& cell : CoefficientGridCells(table))
        if (cell.Row == GainRow && cell.Col >= 1 && cell.Col <= 4) *gains[cell.Col - 1] = cell.Text;
    using namespace Line;
    v.AmplitudeCO = table.At(Group::CO, Item::SignalAmplitude);
    v.AmplitudeCH = table.At(Group::CH, Item::SignalAmplitude);
    v.AmplitudeCO2 = table.At(Group::CO2, Item::SignalAmplitude);
    v.AmplitudeREF = table.At(Group::ReferenceAmplitude, Item::Single);
    v.AmplitudeO2 = table.At(Group::O2, Item::SignalAmplitude);
    v.AmplitudeNOx = table.At(Group::NOx, Item::SignalAmplitude);
    v.CuvetteTemperature = table.At(Group::CellTemperature, Item::Single);
    return v;
}

AnalysisVerdict SelfCheck(const AnalysisValues& v, AnalysisGroup group,
                          std::span<const int32_t, Count> limits)
{
    if (group == AnalysisGroup::None) return NoLinkVerdict();
    const bool k7 = group == AnalysisGroup::K7;
    Checker c(limits);
    [&] {
        const int gain = k7 ? K7GainMin : LorsoGainMin;
        if (!c.Whole(u"АРУ_CO=", v.GainCO, gain)) return;
        if (!c.Whole(u"АРУ_CH=", v.GainCH, gain)) return;
        if (!c.Whole(u"АРУ_CO2=", v.GainCO2, gain)) return;
        if (!c.Whole(u"АРУ_REF=", v.GainREF, gain)) return;
        const int amplitude = k7 ? K7AmplitudeMin : LorsoAmplitudeMin;
        c.Thousandths(u"Амп_CO=", v.AmplitudeCO, amplitude);
        c.Thousandths(u"Амп_CH=", v.AmplitudeCH, amplitude);
        c.Thousandths(u"Амп_CO2=", v.AmplitudeCO2, amplitude);
        c.Thousandths(u"Амп_REF=", v.AmplitudeREF, amplitude);
        if (k7) {
            c.Thousandths(u"Амп_O2=", v.AmplitudeO2, K7OxygenMin);
            if (!c.Whole(u"Амп_NOx=", v.AmplitudeNOx, K7NOxMin)) return;
        }
        c.Units(u"Ткюв=", v.CuvetteTemperature, k7 ? K7CuvetteMin : LorsoCuvetteMin);
    }();
    if (c.Message().isEmpty()) return {VerdictGood.toString(), Bgr::Lime, true};
    return {c.Message(), Bgr::Red, false};
}

AnalysisVerdict NoLinkVerdict()
{
    return {VerdictUnknown.toString(), std::nullopt, false};
}

AnalysisLimitsEditor::AnalysisLimitsEditor(std::span<const int32_t, Count> limits)
{
    Revert(limits);
}

AnalysisLimitsControls AnalysisLimitsEditor::Controls() const
{
    return {!editing_, editing_, editing_};
}

bool AnalysisLimitsEditor::Edit(int index, const QString& text)
{
    if (!editing_ || index < 0 || index >= Count) return false;
    const std::optional<int32_t> value = StrictWhole(text);
    if (!value) return false;
    shown_[index] = *value;
    return true;
}

void AnalysisLimitsEditor::Save(std::span<int32_t, Count> limits)
{
    std::copy(shown_.begin(), shown_.end(), limits.begin());
    editing_ = false;
}

void AnalysisLimitsEditor::Revert(std::span<const int32_t, Count> limits)
{
    std::copy(limits.begin(), limits.end(), shown_.begin());
    editing_ = false;
}

bool GenerateGate::CoefficientPassDone()
{
    if (marked_) enabled_ = true;
    marked_ = true;
    return !held_;
}

void GenerateGate::Timer7Expired()
{
    if (!held_) enabled_ = false;
}

void GenerateGate::Hold()
{
    enabled_ = true;
    held_ = true;
}

void GenerateGate::Release()
{
    enabled_ = false;
    held_ = false;
}
