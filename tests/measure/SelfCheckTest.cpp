#include "measure/SelfCheck.h"

#include "common/BgrColours.h"
#include "settings/ProgramSettings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An analyser whose channels are all well within the default limits.
AnalysisValues Healthy()
{
    AnalysisValues v;
    v.GainCO = v.GainCH = v.GainCO2 = v.GainREF = u"120"_s;
    v.AmplitudeCO = v.AmplitudeCH = v.AmplitudeCO2 = v.AmplitudeREF = u"3.000"_s;
    v.AmplitudeO2 = u"3.0"_s;
    v.AmplitudeNOx = u"500"_s;
    v.CuvetteTemperature = u"35.2"_s;
    return v;
}

const TProgramSettings Defaults;

AnalysisVerdict Check(const AnalysisValues& v, AnalysisGroup group = AnalysisGroup::K7)
{
    return SelfCheck(v, group, Defaults.AnalysisLimits);
}

} // namespace

TEST(SelfCheck, EachValueIsJudgedInclusivelyAgainstItsOwnLimits)
{
    const struct {
        QString AnalysisValues::*field;
        QString text;
        AnalysisGroup group;
        QString failure; // empty: passes
    } cases[] = {
        {&AnalysisValues::GainCO, u"254"_s, AnalysisGroup::K7, {}},
        {&AnalysisValues::GainCO, u"255"_s, AnalysisGroup::K7, u"АРУ_CO=255,  "_s},
        {&AnalysisValues::GainREF, u"1"_s, AnalysisGroup::K7, {}},
        {&AnalysisValues::GainREF, u"0"_s, AnalysisGroup::K7, u"АРУ_REF=0,  "_s},
        {&AnalysisValues::AmplitudeCO, u"2.5"_s, AnalysisGroup::K7, {}},
        {&AnalysisValues::AmplitudeCO, u"2.499"_s, AnalysisGroup::K7, u"Амп_CO=2.499,  "_s},
        {&AnalysisValues::AmplitudeCH, u"2,5"_s, AnalysisGroup::K7, {}}, // a decimal comma
        {&AnalysisValues::AmplitudeCH, u"3.60"_s, AnalysisGroup::K7, u"Амп_CH=3.60,  "_s},
        {&AnalysisValues::AmplitudeREF, u"3.5"_s, AnalysisGroup::K7, {}},
        {&AnalysisValues::AmplitudeO2, u"2.4"_s, AnalysisGroup::K7, u"Амп_O2=2.4,  "_s},
        {&AnalysisValues::AmplitudeNOx, u"2001"_s, AnalysisGroup::K7, u"Амп_NOx=2001,  "_s},
        {&AnalysisValues::AmplitudeNOx, u"25"_s, AnalysisGroup::K7, {}},
        {&AnalysisValues::CuvetteTemperature, u"50.5"_s, AnalysisGroup::K7, {}}, // half to even
        {&AnalysisValues::CuvetteTemperature, u"50.6"_s, AnalysisGroup::K7, u"Ткюв=50.6,  "_s},
        // Лорсо checks neither O2 nor NOx.
        {&AnalysisValues::AmplitudeO2, u"0"_s, AnalysisGroup::Lorso, {}},
        {&AnalysisValues::AmplitudeNOx, u"9999"_s, AnalysisGroup::Lorso, {}},
        {&AnalysisValues::AmplitudeNOx, u""_s, AnalysisGroup::Lorso, {}},
        {&AnalysisValues::GainCH, u"255"_s, AnalysisGroup::Lorso, u"АРУ_CH=255,  "_s},
    };
    for (const auto& c : cases) {
        AnalysisValues v = Healthy();
        v.*(c.field) = c.text;
        const AnalysisVerdict verdict = Check(v, c.group);
        SCOPED_TRACE(c.text.toStdString());
        if (c.failure.isEmpty()) {
            EXPECT_EQ(verdict, (AnalysisVerdict{VerdictGood.toString(), Bgr::Lime, true}));
        } else {
            EXPECT_EQ(verdict, (AnalysisVerdict{c.failure, Bgr::Red, false}));
        }
    }
}

TEST(SelfCheck, LorsoLimitsAreItsOwn)
{
    TProgramSettings settings;
    settings.AnalysisLimits[AnalysisLimit::LorsoGainMax] = 100;
    settings.AnalysisLimits[AnalysisLimit::LorsoCuvetteMin] = 40;
    AnalysisValues v = Healthy();
    EXPECT_EQ(SelfCheck(v, AnalysisGroup::K7, settings.AnalysisLimits).Text, VerdictGood);
    EXPECT_EQ(SelfCheck(v, AnalysisGroup::Lorso, settings.AnalysisLimits).Text,
              u"АРУ_CO=120,  АРУ_CH=120,  АРУ_CO2=120,  АРУ_REF=120,  Ткюв=35.2,  "_s);
}

TEST(SelfCheck, FailuresAreListedInCheckOrderWithTheTextsAsStored)
{
    AnalysisValues v = Healthy();
    v.CuvetteTemperature = u" 60"_s;
    v.AmplitudeNOx = u"3000"_s;
    v.AmplitudeO2 = u"3,9"_s;
    v.AmplitudeREF = u"1.0"_s;
    v.GainCO2 = u"300"_s;
    EXPECT_EQ(Check(v).Text,
              u"АРУ_CO2=300,  Амп_REF=1.0,  Амп_O2=3,9,  Амп_NOx=3000,  Ткюв= 60,  "_s);
}

// A gain or NOx amplitude that is no whole number ends the check where it stands. It must not
// pass as good: the verdict names it in red.
TEST(SelfCheck, AValueThatIsNoWholeNumberStopsTheCheckAndFails)
{
    AnalysisValues v = Healthy();
    v.GainCO = QString();
    v.AmplitudeCH = u"9.9"_s; // would fail, but is never reached
    EXPECT_EQ(Check(v), (AnalysisVerdict{u"АРУ_CO=,  "_s, Bgr::Red, false}));

    v = Healthy();
    v.GainCH = u"300"_s;
    v.GainCO2 = u"12a"_s;
    v.GainREF = u"999"_s;
    EXPECT_EQ(Check(v).Text, u"АРУ_CH=300,  АРУ_CO2=12a,  "_s);

    v = Healthy();
    v.AmplitudeNOx = u"5.5"_s;
    v.CuvetteTemperature = u"99"_s;
    EXPECT_EQ(Check(v).Text, u"Амп_NOx=5.5,  "_s);
}

TEST(SelfCheck, WithoutAModelOrALinkNothingIsJudged)
{
    AnalysisValues v = Healthy();
    v.GainCO = u"999"_s;
    const AnalysisVerdict unknown{VerdictUnknown.toString(), std::nullopt, false};
    EXPECT_EQ(Check(v, AnalysisGroup::None), unknown);
    EXPECT_EQ(NoLinkVerdict(), unknown);
    EXPECT_EQ(AnalysisGroupOf(-1), AnalysisGroup::None);
    EXPECT_EQ(AnalysisGroupOf(0), AnalysisGroup::K7);
    EXPECT_EQ(AnalysisGroupOf(1), AnalysisGroup::K7);
    EXPECT_EQ(AnalysisGroupOf(2), AnalysisGroup::Lorso);
    EXPECT_EQ(AnalysisGroupOf(3), AnalysisGroup::K7);
    EXPECT_EQ(AnalysisGroupOf(4), AnalysisGroup::Lorso);
}

TEST(SelfCheck, ValuesComeFromWhereTheGridAndTheTableHoldThem)
{
    ReadingsTable table;
    table.Set(1, 19, u"11"_s); // CO gain: the "   АРУ" row
    table.Set(2, 19, u"12"_s);
    table.Set(3, 19, u"13"_s);
    table.Set(13, 1, u"14"_s); // the reference channel's gain
    table.Set(1, 3, u"1.1"_s);
    table.Set(2, 3, u"1.2"_s);
    table.Set(3, 3, u"1.3"_s);
    table.Set(8, 1, u"1.8"_s);
    table.Set(4, 3, u"1.4"_s);
    table.Set(7, 3, u"17"_s);
    table.Set(12, 1, u"31"_s);
    const AnalysisValues v = AnalysisValuesOf(table);
    EXPECT_EQ(QStringList({v.GainCO, v.GainCH, v.GainCO2, v.GainREF}),
              QStringList({u"11"_s, u"12"_s, u"13"_s, u"14"_s}));
    EXPECT_EQ(QStringList({v.AmplitudeCO, v.AmplitudeCH, v.AmplitudeCO2, v.AmplitudeREF,
                           v.AmplitudeO2, v.AmplitudeNOx, v.CuvetteTemperature}),
              QStringList({u"1.1"_s, u"1.2"_s, u"1.3"_s, u"1.8"_s, u"1.4"_s, u"17"_s, u"31"_s}));
}

TEST(AnalysisLimitsEditor, ChangeSaveAndRevert)
{
    TProgramSettings settings;
    AnalysisLimitsEditor editor(settings.AnalysisLimits);
    EXPECT_EQ(editor.Controls(), (AnalysisLimitsControls{true, false, false}));
    EXPECT_FALSE(editor.Edit(AnalysisLimit::K7GainMax, u"200"_s)); // read-only

    editor.Change();
    EXPECT_EQ(editor.Controls(), (AnalysisLimitsControls{false, true, true}));
    EXPECT_TRUE(editor.Edit(AnalysisLimit::K7GainMax, u" 200 "_s));
    EXPECT_FALSE(editor.Edit(AnalysisLimit::K7GainMin, u"2,5"_s));
    EXPECT_FALSE(editor.Edit(AnalysisLimit::Count, u"1"_s));
    EXPECT_EQ(editor.Shown()[AnalysisLimit::K7GainMin], 1);
    editor.Revert(settings.AnalysisLimits);
    EXPECT_EQ(editor.Shown()[AnalysisLimit::K7GainMax], 254);
    EXPECT_EQ(editor.Controls(), (AnalysisLimitsControls{true, false, false}));

    editor.Change();
    EXPECT_TRUE(editor.Edit(AnalysisLimit::LorsoCuvetteMax, u"-5"_s));
    editor.Save(settings.AnalysisLimits);
    EXPECT_EQ(settings.AnalysisLimits[AnalysisLimit::LorsoCuvetteMax], -5);
    EXPECT_EQ(settings.AnalysisLimits[AnalysisLimit::K7GainMax], 254); // the reverted edit
    EXPECT_FALSE(editor.Editing());
}

TEST(AnalysisLimitsEditor, FieldsCoverEveryLimitOnceWithTheSettingsDefaults)
{
    // The file's offsets 728..788 in the order of the table of the page.
    const TProgramSettings settings;
    std::array<int, AnalysisLimit::Count> seen{};
    for (const AnalysisLimitField& f : AnalysisLimitFields) {
        ++seen[f.Index];
        EXPECT_EQ(f.Max, f.Index % 2 == 1) << f.SpinEdit.toString().toStdString();
    }
    for (int n : seen)
        EXPECT_EQ(n, 1);
    const auto byName = [](QStringView name) {
        for (const AnalysisLimitField& f : AnalysisLimitFields)
            if (f.SpinEdit == name) return f;
        return AnalysisLimitField{};
    };
    EXPECT_EQ(settings.AnalysisLimits[byName(u"SpinEdit10").Index], 25); // NOx MIN, offset 752
    EXPECT_EQ(settings.AnalysisLimits[byName(u"SpinEdit13").Index], 50); // K7 Ткюв MAX, 780
    EXPECT_EQ(byName(u"SpinEdit13").Index, (780 - 728) / 4);
    EXPECT_EQ(byName(u"SpinEdit16").Index, (784 - 728) / 4);
    EXPECT_EQ(byName(u"SpinEdit12").Index, (772 - 728) / 4);
    EXPECT_EQ(byName(u"SpinEdit12").Step, 100);
    EXPECT_TRUE(byName(u"SpinEdit12").Lorso);
}

TEST(GenerateGate, EnabledFromTheSecondPassAndForFiveSecondsUnlessHeld)
{
    GenerateGate gate;
    EXPECT_TRUE(gate.CoefficientPassDone()); // the first pass after the link came up
    EXPECT_FALSE(gate.Enabled());
    EXPECT_TRUE(gate.CoefficientPassDone());
    EXPECT_TRUE(gate.Enabled());
    gate.Timer7Expired();
    EXPECT_FALSE(gate.Enabled());

    gate.ClearMark(); // "Связь" answered again, or the verdict line was clicked
    gate.CoefficientPassDone();
    EXPECT_FALSE(gate.Enabled());

    gate.Hold(); // "Изменить"
    EXPECT_TRUE(gate.Enabled());
    EXPECT_FALSE(gate.CoefficientPassDone()); // no Timer7 while held
    gate.Timer7Expired();                     // one started before "Изменить"
    EXPECT_TRUE(gate.Enabled());
    gate.RefreshStarted();
    EXPECT_FALSE(gate.Enabled());
    gate.CoefficientPassDone();
    EXPECT_TRUE(gate.Enabled());

    gate.Release(); // "Текущий"
    EXPECT_FALSE(gate.Enabled());
    EXPECT_TRUE(gate.CoefficientPassDone());
    EXPECT_TRUE(gate.Enabled());
}
