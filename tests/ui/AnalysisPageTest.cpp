// The self-check in the window: after a coefficient pass the verdict line of the status bar says
// what is out of its limits, in its colour; the limits are edited, saved into the settings record
// and brought back on "АНАЛИЗ"; "ГЕНЕРИРОВАТЬ" of the number page follows the passes and Timer7.
#include "ui/pages/AnalysisPage.h"
#include "WindowFixture.h"
#include "ui/Colours.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>

namespace {

using namespace Line;

struct Analysis : Window {
    AnalysisPage* page = nullptr;
    void SetUp() override
    {
        startQuiet();
        page = Part<AnalysisPage>(*w);
    }
    ReadingsTable& table() { return w->Home().Link().Table(); }
    // A pass whose values all lie inside the default K7 limits.
    void goodValues()
    {
        const int gainItem = ChannelMap::CoefficientItem(14);
        for (uint8_t g : {Group::CO, Group::CH, Group::CO2})
            table().Set(g, gainItem, QStringLiteral("250"));
        table().Set(Group::ReferenceGain, Item::Single, QStringLiteral("254"));
        for (uint8_t g : {Group::CO, Group::CH, Group::CO2, Group::O2})
            table().Set(g, Item::SignalAmplitude, QStringLiteral("3.00"));
        table().Set(Group::ReferenceAmplitude, Item::Single, QStringLiteral("2.5"));
        table().Set(Group::NOx, Item::SignalAmplitude, QStringLiteral("500"));
        table().Set(Group::CellTemperature, Item::Single, QStringLiteral("30"));
    }
    // The pass ends; `answered`: the analyser answered since the last display tick.
    void pass(bool answered = true)
    {
        if (answered) ++Inside(w->Home().Link()).Answers;
        w->TimerIndTimer();
        w->CoefficientsRead();
    }
    QLabel* verdict() const { return Control<QLabel>(w->statusBar(), "Label2S"); }
    QSpinBox* spin(int index) const
    {
        for (int f = 0; f < AnalysisLimit::Count; ++f)
            if (AnalysisLimitFields[f].Index == index)
                return Control<QSpinBox>(page, AnalysisLimitFields[f].SpinEdit.toString());
        return nullptr;
    }
};

} // namespace

TEST_F(Analysis, TheVerdictLineSaysWhatIsOutOfItsLimitsInItsColour)
{
    EXPECT_EQ(verdict()->text(), VerdictUnknown);

    struct Case {
        const char* what;
        int model;
        uint8_t group, item;
        QString text;
        QString verdict;
        uint32_t colour;
    };
    const QString good = VerdictGood.toString();
    for (const Case& c : {
             Case{"all inside", NumberModel::K73, Group::CO, Item::Reading, "0", good, Bgr::Lime},
             Case{"CH amplitude 3600 > 3500", NumberModel::K72, Group::CH, Item::SignalAmplitude,
                  "3.60", "Амп_CH=3.60,  ", Bgr::Red},
             Case{"no gain of CO delivered", NumberModel::K71, Group::CO,
                  uint8_t(ChannelMap::CoefficientItem(14)), "", "АРУ_CO=,  ", Bgr::Red},
             Case{"Lorso: the oxygen is not judged", NumberModel::Lors, Group::O2,
                  Item::SignalAmplitude, "0", good, Bgr::Lime},
             Case{"no model: nothing judged", -1, Group::CH, Item::SignalAmplitude, "9.99",
                  VerdictUnknown.toString(), Bgr::Lime},
         }) {
        goodValues();
        table().Set(c.group, c.item, c.text);
        w->Home().SetModelItem(c.model);
        pass();
        EXPECT_EQ(verdict()->text(), c.verdict) << c.what;
        EXPECT_EQ(TextColour(verdict()), ToQColor(c.colour)) << c.what;
    }

    // The link is down: nothing is judged, the line keeps its colour.
    table().Set(Group::CH, Item::SignalAmplitude, QStringLiteral("3.60"));
    w->Home().SetModelItem(NumberModel::K72);
    pass();
    pass(false);
    EXPECT_EQ(verdict()->text(), VerdictUnknown);
    EXPECT_EQ(TextColour(verdict()), ToQColor(Bgr::Red));

    // The mouse passing over it leaves it in the verdict's colour.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(verdict(), &enter);
    EXPECT_EQ(TextColour(verdict()), ToQColor(Bgr::Blue));
    QApplication::sendEvent(verdict(), &leave);
    EXPECT_EQ(TextColour(verdict()), ToQColor(Bgr::Red));
}

TEST_F(Analysis, LimitsAreEditedSavedIntoTheSettingsRecordAndReverted)
{
    QSpinBox* gainMax = spin(AnalysisLimit::K7GainMax);
    ASSERT_NE(gainMax, nullptr);
    EXPECT_EQ(gainMax->objectName(), QStringLiteral("SpinEdit5"));
    EXPECT_EQ(gainMax->value(), 254);
    EXPECT_EQ(spin(AnalysisLimit::K7AmplitudeMin)->singleStep(), 100);
    const auto editable = [&](bool on) {
        for (const AnalysisLimitField& field : AnalysisLimitFields) {
            QSpinBox* s = Control<QSpinBox>(page, field.SpinEdit.toString());
            EXPECT_EQ(s->isReadOnly(), !on) << s->objectName().toStdString();
        }
        EXPECT_EQ(Control<QPushButton>(page, "BitBtn2A")->isEnabled(), on);
        EXPECT_EQ(Control<QPushButton>(page, "BitBtn3A")->isEnabled(), on);
    };
    editable(false);

    Control<QPushButton>(page, "BitBtn1A")->click(); // "Изменить"
    editable(true);
    gainMax->setValue(249);
    spin(AnalysisLimit::LorsoCuvetteMax)->setValue(45);
    Control<QPushButton>(page, "BitBtn2A")->click(); // "Сохранить"
    editable(false);
    const int32_t* limits = w->Home().Settings().AnalysisLimits;
    EXPECT_EQ(limits[AnalysisLimit::K7GainMax], 249);
    EXPECT_EQ(limits[AnalysisLimit::LorsoCuvetteMax], 45);

    // The saved limit judges the next pass.
    goodValues();
    pass();
    EXPECT_EQ(verdict()->text(), QStringLiteral("АРУ_CO=250,  АРУ_CH=250,  АРУ_CO2=250,  "
                                                "АРУ_REF=254,  "));

    Control<QPushButton>(page, "BitBtn1A")->click();
    gainMax->setValue(10);
    Control<QPushButton>(page, "BitBtn3A")->click(); // "Вернуть"
    editable(false);
    EXPECT_EQ(gainMax->value(), 249);
    EXPECT_EQ(limits[AnalysisLimit::K7GainMax], 249);

    // They reach ZORG_LITE.dat at close and come back at the next start.
    ASSERT_TRUE(w->FormCloseQuery());
    w.reset();
    start(); // on the file it wrote (no link at start-up either)
    page = Part<AnalysisPage>(*w);
    EXPECT_EQ(spin(AnalysisLimit::K7GainMax)->value(), 249);
    EXPECT_EQ(spin(AnalysisLimit::LorsoCuvetteMax)->value(), 45);
}

TEST_F(Analysis, GenerateIsEnabledFromTheSecondPassOnForFiveSeconds)
{
    QSignalSpy changes(page, &AnalysisPage::GenerateEnabledChanged);
    goodValues();
    pass(); // the first pass after the link came up
    EXPECT_FALSE(page->GenerateEnabled());
    EXPECT_TRUE(Control<QTimer>(page, "Timer7")->isActive());
    EXPECT_EQ(Control<QTimer>(page, "Timer7")->interval(), 5000);
    pass();
    EXPECT_TRUE(page->GenerateEnabled());
    page->Timer7Timer();
    EXPECT_FALSE(page->GenerateEnabled());
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_FALSE(changes.last().at(0).toBool());

    // The number page's "Изменить" holds it through Timer7.
    page->HoldGenerate();
    Control<QTimer>(page, "Timer7")->stop();
    pass();
    EXPECT_FALSE(Control<QTimer>(page, "Timer7")->isActive());
    page->Timer7Timer();
    EXPECT_TRUE(page->GenerateEnabled());
    page->ReleaseGenerate();
    EXPECT_FALSE(page->GenerateEnabled());

    // A new identity, and a click on the verdict line, make the next pass a first one again.
    w->IdentityRead(QStringLiteral("K72 1"));
    pass();
    EXPECT_FALSE(page->GenerateEnabled());
    QSignalSpy refresh(page, &AnalysisPage::RefreshRequested);
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(verdict(), &click);
    EXPECT_EQ(refresh.size(), 1);
    pass();
    EXPECT_FALSE(page->GenerateEnabled());
}
