// The options dialog and the window's colours and proportions: what "OK" stores changes the
// graph, the timers and the colours at once, "Отмена" drops the edits but not what acts at once,
// the fill estimate and the key filters follow the fields, nothing stops the graph or a timer,
// the hidden gesture switches the service mode, and the window keeps 4 : 3.
#include "ui/dialogs/OptionsDialog.h"
#include "WindowFixture.h"
#include "ui/Colours.h"
#include "ui/GraphChart.h"
#include "ui/Widgets.h"
#include "ui/pages/ColourGroup.h"
#include "ui/pages/DataPage.h"
#include "ui/pages/GraphPage.h"
#include "ui/pages/NormsPage.h"
#include "ui/pages/PrinterPage.h"
#include "ui/pages/ReadingsPage.h"
#include "ui/pages/ReportPage.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

struct Options : Window {
    void SetUp() override { startQuiet(); }
    Station& home() { return w->Home(); }
    TPagesDlg& dialog() { return *w->PagesDlg(); }
    // Opens "Опции" from the menu; `script` works the dialog as a user would.
    void openFromMenu(const std::function<void(TPagesDlg&)>& script)
    {
        seams.onExec = [script](QDialog& d) { script(static_cast<TPagesDlg&>(d)); };
        Control<QAction>(w.get(), "N_Options")->trigger();
    }
    QPushButton* button(const char* name) { return Control<QPushButton>(w->PagesDlg(), name); }
    static QColor text(QWidget* w) { return w->palette().color(QPalette::Text); }
    static QColor base(QWidget* w) { return w->palette().color(QPalette::Base); }
};

} // namespace

TEST_F(Options, OkAppliesEveryChangeToTheGraphTheTimersAndTheColoursAtOnce)
{
    Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->setCurrentIndex(PageGraph);
    const QColor purple(0x60, 0x10, 0x90), dark(0x10, 0x20, 0x30), light(0xF0, 0xE0, 0xD0);
    seams.colours = {purple, light, dark, light};
    openFromMenu([&](TPagesDlg& d) {
        EXPECT_EQ(Control<QTabWidget>(&d, "PageControl1")->currentIndex(), int(OptionsPage::Graph));
        Control<QSpinBox>(&d, "SpinEdit3")->setValue(2000); // graph interval
        Control<QSpinBox>(&d, "SpinEdit4")->setValue(500);  // points on screen
        Control<QSpinBox>(&d, "SpinEdit7")->setValue(4);    // line width
        Control<QSpinBox>(&d, "SpinEdit8")->setValue(10);   // CO full scale
        Control<QSpinBox>(&d, "SpinEdit1")->setValue(300);  // readings interval
        Control<QSpinBox>(&d, "SpinEdit2")->setValue(2500); // diagram interval
        Control<QCheckBox>(&d, "CheckBox3")->click();       // no legend
        Control<QCheckBox>(&d, "CheckBox4")->click();       // readings in their own colours
        Control<QGroupBox>(&d, "RadioGroup3")
            ->findChildren<QRadioButton*>()[1]
            ->click();               // stop when full
        button("Button1")->click();  // CO: purple
        button("Button7")->click();  // chart background: light
        button("Button15")->click(); // report font: dark
        button("Button16")->click(); // report background: light
        Control<QPushButton>(&d, "OKBtn")->click();
    });
    // The pickers were preset with the samples' colours.
    ASSERT_EQ(seams.colourPresets.size(), 4);
    EXPECT_EQ(seams.colourPresets[0], ToQColor(TProgramSettings{}.SeriesColour[0]));
    EXPECT_EQ(seams.colourPresets[1], ToQColor(TProgramSettings{}.ChartBackColour));

    const TProgramSettings& s = home().Settings();
    EXPECT_EQ(s.GraphInterval, 2000);
    EXPECT_EQ(s.StopWhenFull, 1);
    EXPECT_EQ(s.LegendHidden, 1);
    EXPECT_EQ(s.SeriesColour[0], ToBgr(purple));
    EXPECT_EQ(w->Home().Graph().TimerGRP().interval(), 2000);
    EXPECT_EQ(Control<QTimer>(Part<NormsPage>(*w), "TimerDia")->interval(), 2500);
    EXPECT_EQ(w->Home().IndicationTimer().interval(), 300);
    GraphChart* chart = Control<GraphChart>(Part<GraphPage>(*w), "Chart3");
    EXPECT_EQ(chart->Series(ChCO)->pen().width(), 4);
    EXPECT_EQ(chart->Series(ChCO)->pen().color(), purple);
    EXPECT_EQ(chart->Series(ChCO)->name(), QStringLiteral("CO : 10 %"));
    EXPECT_FALSE(chart->legend->visible());
    EXPECT_EQ(chart->xAxis->range().size(), 500);
    EXPECT_EQ(chart->axisRect()->backgroundBrush().color(), light);
    EXPECT_EQ(text(GraphEdit(Part<GraphPage>(*w), ChCO)), purple);
    EXPECT_EQ(base(GraphEdit(Part<GraphPage>(*w), ChCO)), light);
    // Readings in their own colours now, not the graph's.
    EXPECT_EQ(text(ReadingEdit(Part<ReadingsPage>(*w), ChCO)), ToQColor(s.ReadingsFontColour));
    EXPECT_EQ(base(ReadingEdit(Part<ReadingsPage>(*w), ChCO)), ToQColor(s.ReadingsBackColour));
    EXPECT_EQ(text(Control<QPlainTextEdit>(Part<ReportPage>(*w), "Memo10")), dark);
    EXPECT_EQ(base(Control<QPlainTextEdit>(Part<ReportPage>(*w), "Memo10")), light);
    EXPECT_EQ(base(Control<QPlainTextEdit>(Part<PrinterPage>(*w), "Memo1p")),
              ToQColor(s.HeaderBackColour));

    // A full graph now stops with the message.
    home().Settings().TotalPoints = 50;
    home().Settings().PointsOnScreen = 50;
    Part<GraphPage>(*w)->ClearGraph();
    Part<GraphPage>(*w)->BitBtn7gClick();
    for (int k = 0; k < 60 && w->Home().Graph().TimerGRP().isActive(); ++k)
        w->Home().Graph().TimerGRPTimer();
    EXPECT_EQ(seams.informed, QStringList{QStringLiteral("Запись графика закончена.")});
}

TEST_F(Options, CancelDropsTheEditsButNotWhatActsAtOnce)
{
    Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->setCurrentIndex(PageReport);
    const TProgramSettings before = home().Settings();
    seams.answers = {UiSeams::Yes};
    openFromMenu([&](TPagesDlg& d) {
        EXPECT_EQ(Control<QTabWidget>(&d, "PageControl1")->currentIndex(), int(OptionsPage::Scale));
        Control<QSpinBox>(&d, "SpinEdit8")->setValue(10);
        Control<QCheckBox>(&d, "CheckBox1")->click(); // "Сдвиг на одну точку" off: at once
        EXPECT_FALSE(home().Settings().ShiftByOne());
        EXPECT_TRUE(Control<QSpinBox>(&d, "SpinEdit5")->isEnabled());
        EXPECT_EQ(w->Home().Graph().Model().ShiftCounter(),
                  62); // 250 × 25 % : the view moves next tick
        Control<QGroupBox>(&d, "RadioGroup2")
            ->findChildren<QRadioButton*>()[3]
            ->click(); // alarm style: at once
        Control<QPushButton>(&d, "CancelBtn")->click();
    });
    EXPECT_EQ(home().Settings().FullScale[0], 5);
    EXPECT_EQ(Control<GraphChart>(Part<GraphPage>(*w), "Chart3")->Series(ChCO)->name(),
              QStringLiteral("CO : 5 %"));
    EXPECT_FALSE(home().Settings().ShiftByOne());
    EXPECT_EQ(home().Settings().AlarmStyle, 3);

    // The defaults go into the controls only; "Сдвиг на одну точку" again acts at once.
    openFromMenu([&](TPagesDlg& d) {
        Control<QSpinBox>(&d, "SpinEdit8")->setValue(12);
        Control<QPushButton>(&d, "Button24")->click();
        EXPECT_EQ(seams.asked.last(),
                  QStringLiteral("Вы действительно хотите восстановить значения по умолчанию ?"));
        EXPECT_EQ(Control<QSpinBox>(&d, "SpinEdit8")->value(), 5);
        EXPECT_EQ(d.RadioGroup2Index(), 1);
        EXPECT_TRUE(Control<QCheckBox>(&d, "CheckBox1")->isChecked());
        EXPECT_FALSE(Control<QSpinBox>(&d, "SpinEdit5")->isEnabled());
        Control<QPushButton>(&d, "CancelBtn")->click();
    });
    TProgramSettings expected = before;
    expected.AlarmStyle = 3;
    EXPECT_EQ(home().Settings(), expected);

    // Answered No: the controls keep the edits.
    openFromMenu([&](TPagesDlg& d) {
        Control<QSpinBox>(&d, "SpinEdit8")->setValue(12);
        Control<QPushButton>(&d, "Button24")->click();
        EXPECT_EQ(Control<QSpinBox>(&d, "SpinEdit8")->value(), 12);
        Control<QPushButton>(&d, "OKBtn")->click();
    });
    EXPECT_EQ(home().Settings().FullScale[0], 12);
}

TEST_F(Options, TheFillEstimateAndTheKeyFiltersFollowTheFields)
{
    TPagesDlg& d = dialog();
    d.FormShow();
    const auto memo = [&d] {
        return Control<QPlainTextEdit>(&d, "Memo9")->toPlainText().split(QLatin1Char('\n'));
    };
    EXPECT_EQ(memo(),
              (QStringList{QStringLiteral("   Max.размер файла (*.dan):  22.066  байт"),
                           QStringLiteral("   Время заполнения:  0 час. 16 мин. 40 сек.")}));
    Control<QSpinBox>(&d, "SpinEdit6")->setValue(100000);
    Control<QSpinBox>(&d, "SpinEdit3")->setValue(20000);
    EXPECT_TRUE(memo()[0].contains(QStringLiteral(" 2.200.066 ")));
    EXPECT_TRUE(memo()[1].endsWith(QStringLiteral(" 555 час. 33 мин. 20 сек.")));

    // Keys that would empty a field bring it to its minimum; the diagram interval has no filter.
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Key k : {Key{Qt::Key_Backspace, Qt::NoModifier}, Key{Qt::Key_Minus, Qt::NoModifier},
                        Key{Qt::Key_Plus, Qt::KeypadModifier}}) {
        Control<QSpinBox>(&d, "SpinEdit6")->setValue(100000);
        QTest::keyRelease(Control<QSpinBox>(&d, "SpinEdit6"), k.key, k.modifiers);
        EXPECT_EQ(Control<QSpinBox>(&d, "SpinEdit6")->value(), 50) << k.key;
    }
    EXPECT_TRUE(memo()[0].contains(QStringLiteral(" 1.166 ")));
    for (const OptionNumber& n : OptionNumbers()) {
        QSpinBox* spin = Control<QSpinBox>(&d, n.Control);
        spin->setValue(spin->maximum());
        QTest::keyRelease(spin, Qt::Key_Delete);
        const bool filtered = spin->objectName() != QLatin1String("SpinEdit2");
        EXPECT_EQ(spin->value(), filtered ? spin->minimum() : spin->maximum())
            << spin->objectName().toStdString();
    }
}

TEST_F(Options, NothingThatWouldStopTheGraphOrATimerIsStored)
{
    // Whatever is typed, a field holds a number in its range.
    openFromMenu([&](TPagesDlg& d) {
        for (const OptionNumber& n : OptionNumbers()) {
            QSpinBox* spin = Control<QSpinBox>(&d, n.Control);
            spin->setFocus();
            spin->selectAll();
            QTest::keyClicks(spin, QStringLiteral("0"));
            spin->selectAll();
            QTest::keyClicks(spin, QStringLiteral("x-"));
        }
        Control<QSpinBox>(&d, "SpinEdit4")
            ->setValue(50); // a shift of half a point would never move the view
        Control<QSpinBox>(&d, "SpinEdit5")->setValue(1);
        if (Control<QCheckBox>(&d, "CheckBox1")->isChecked())
            Control<QCheckBox>(&d, "CheckBox1")->click(); // shifting by percent: acts at once
        const TProgramSettings atOnce = home().Settings();
        Control<QPushButton>(&d, "OKBtn")->click();
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(home().Settings(), atOnce);
        EXPECT_TRUE(
            seams.informed.value(0).startsWith(QStringLiteral("Сдвиг по заполнении экрана на 1 %")))
            << seams.informed.value(0).toStdString();

        Control<QSpinBox>(&d, "SpinEdit5")->setValue(25);
        Control<QSpinBox>(&d, "SpinEdit4")
            ->setValue(300); // more on screen than in all: room to spare
        Control<QSpinBox>(&d, "SpinEdit6")->setValue(250);
        Control<QPushButton>(&d, "OKBtn")->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    const TProgramSettings& s = home().Settings();
    for (const OptionNumber& n : OptionNumbers()) {
        TProgramSettings copy = s;
        EXPECT_GE(n.At(copy), n.Min) << n.Control;
        EXPECT_LE(n.At(copy), n.Max) << n.Control;
    }
    EXPECT_EQ(s.PointsOnScreen, 300);
    EXPECT_EQ(s.TotalPoints, 250);
    TProgramSettings checked = s;
    EXPECT_TRUE(ResetOutOfRange(checked).isEmpty());
}

TEST_F(Options, TheDialogOpensOnThePageThatFits)
{
    const int pages[] = {int(OptionsPage::Readings), int(OptionsPage::Scale),
                         int(OptionsPage::Graph), int(OptionsPage::Readings),
                         int(OptionsPage::Norms)};
    for (int page = 0; page < 5; ++page) {
        Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->setCurrentIndex(page);
        int shown = -1;
        openFromMenu(
            [&](TPagesDlg& d) { shown = Control<QTabWidget>(&d, "PageControl1")->currentIndex(); });
        EXPECT_EQ(shown, pages[page]) << page;
    }

    // The graph: a click on the legend, on an axis, on a point without values.
    int shown = -1;
    seams.onExec = [&](QDialog& d) {
        shown = Control<QTabWidget>(&d, "PageControl1")->currentIndex();
    };
    emit Control<GraphChart>(Part<GraphPage>(*w), "Chart3")->LegendClicked();
    EXPECT_EQ(shown, int(OptionsPage::Scale));
    emit Control<GraphChart>(Part<GraphPage>(*w), "Chart3")->AxisClicked();
    EXPECT_EQ(shown, int(OptionsPage::Graph));
    shown = -1;
    for (int k = 0; k < 4; ++k) // no link: every point is a gap
        w->Home().Graph().TimerGRPTimer();
    Part<GraphPage>(*w)->Chart3Click(1);
    EXPECT_EQ(shown, int(OptionsPage::Graph));
    EXPECT_EQ(seams.executed.size(), 8);
}

TEST_F(Options, TheHiddenGestureSwitchesTheServiceMode)
{
    TPagesDlg& d = dialog();
    d.FormShow();
    QTest::mouseClick(Control<QLabel>(&d, "LabelTotalPoints"), Qt::LeftButton); // not armed
    EXPECT_NE(home().Settings().ServiceMode, TProgramSettings::ServiceModeOn);

    QTest::mouseDClick(Control<QLabel>(&d, "LabelIntervalP"), Qt::LeftButton);
    EXPECT_TRUE(d.GestureArmed());
    EXPECT_EQ(Control<QTimer>(&d, "Timer5")->interval(), 3000);
    QTest::mouseClick(Control<QLabel>(&d, "LabelTotalPoints"), Qt::LeftButton);
    EXPECT_EQ(home().Settings().ServiceMode, TProgramSettings::ServiceModeOn);
    EXPECT_FALSE(Control<QPushButton>(&*w, QStringLiteral("SpeedButtonView"))->isHidden());
    for (const char* sub : {"Protokol", "Output", "DbKoeff/K72", "DbKoeff/Lors"})
        EXPECT_TRUE(QDir(dir.path()).exists(QLatin1String(sub))) << sub;

    // Switched off in the adjustment view, it leaves the user a way back: the user view.
    w->SwitchViewClick();
    ASSERT_EQ(home().UserView(), View::Adjustment);
    d.TotalPointsLabelClick();
    EXPECT_EQ(home().Settings().ServiceMode, 32768);
    EXPECT_TRUE(Control<QPushButton>(&*w, QStringLiteral("SpeedButtonView"))->isHidden());
    EXPECT_EQ(home().UserView(), View::User);

    d.Timer5Timer(); // three seconds later
    d.TotalPointsLabelClick();
    EXPECT_EQ(home().Settings().ServiceMode, 32768);
    QTest::mouseDClick(Control<QLabel>(&d, "LabelPointers"), Qt::LeftButton);
    EXPECT_TRUE(d.GestureArmed());
}

// The option and the tick of row 9 of the data recording once shared a word, and the close wrote
// the tick over the option. Both choices now come back after a restart.
TEST_F(Options, ShiftByOneAndTheRowNineTickBothSurviveARestart)
{
    for (const bool option : {false, true}) {
        SCOPED_TRACE(option ? "option on, tick off" : "option off, tick on");
        startQuiet([&](TProgramSettings& s) { s.SetShiftByOne(!option); });
        openFromMenu([](TPagesDlg& d) {
            Control<QCheckBox>(&d, "CheckBox1")->click();
            Control<QPushButton>(&d, "OKBtn")->click();
        });
        SetTicked(Control<QListWidget>(Part<DataPage>(*w), "CheckListBox2"), 8, !option);
        ASSERT_TRUE(w->FormCloseQuery());
        w = std::make_unique<TForm1>(dir.path(), seams);
        EXPECT_EQ(w->Home().Settings().ShiftByOne(), option);
        EXPECT_EQ(Ticked(Control<QListWidget>(Part<DataPage>(*w), "CheckListBox2"), 8), !option);
    }
}

TEST_F(Options, TheColourGroupPaintsTheAdjustmentViewOnOkOnly)
{
    ColourGroup* c = Part<ColourGroup>(*w);
    const TProgramSettings& s = home().Settings();
    EXPECT_EQ(base(Control<QTableWidget>(Part<DataPage>(*w), "SG1")),
              ToQColor(s.AnalysisColours[1]));
    EXPECT_EQ(text(Control<QListWidget>(Part<DataPage>(*w), "ListBox2Z")),
              ToQColor(s.ChoiceFontColour));
    EXPECT_EQ(Control<QSpinBox>(c, "SpinEdit2Ind")->value(), 1000);

    const QColor pink(0xFF, 0xC0, 0xCB), navy(0, 0, 0x80);
    seams.colours = {pink, QColor(), navy};
    Control<QPushButton>(c, "Button1B")->click(); // "данные": pink
    Control<QPushButton>(c, "Button3F")->click(); // cancelled: unchanged
    Control<QPushButton>(c, "Button8B")->click(); // " выбор": navy
    EXPECT_EQ(base(Control<QLineEdit>(c, "Edit1C")), pink);
    EXPECT_EQ(base(Control<QLineEdit>(c, "Edit8C")), navy);
    EXPECT_EQ(base(Control<QTableWidget>(Part<DataPage>(*w), "SG1")),
              ToQColor(s.AnalysisColours[1])); // not yet
    Control<QSpinBox>(c, "SpinEdit2Ind")->setValue(3000);
    QTest::keyRelease(Control<QSpinBox>(c, "SpinEdit2Ind"), Qt::Key_Equal);
    EXPECT_EQ(Control<QSpinBox>(c, "SpinEdit2Ind")->value(), 100);
    Control<QSpinBox>(c, "SpinEdit2Ind")->setValue(700);
    Control<QPushButton>(c, "BitBtn3C")->click();
    EXPECT_EQ(s.AnalysisColours[1], ToBgr(pink));
    EXPECT_EQ(s.ChoiceBackColour, ToBgr(navy));
    EXPECT_EQ(s.IndIntervalSlow, 700);
    EXPECT_EQ(base(Control<QTableWidget>(Part<DataPage>(*w), "SG1")), pink);
    EXPECT_EQ(base(Control<QLineEdit>(Part<DataPage>(*w), "Edit15Z")), navy);
    EXPECT_EQ(base(Control<QSpinBox>(Part<DataPage>(*w), "SpinEdit10Z")), navy);

    // "По умолч." and then "Отмена": nothing stored or painted changes.
    const TProgramSettings stored = s;
    seams.answers = {UiSeams::Yes};
    Control<QPushButton>(c, "BitBtn1C")->click();
    EXPECT_EQ(base(Control<QLineEdit>(c, "Edit1C")),
              ToQColor(TProgramSettings{}.AnalysisColours[1]));
    EXPECT_EQ(Control<QSpinBox>(c, "SpinEdit2Ind")->value(), 1000);
    Control<QPushButton>(c, "BitBtn2C")->click();
    EXPECT_EQ(home().Settings(), stored);
    EXPECT_EQ(base(Control<QLineEdit>(c, "Edit1C")), pink);
    EXPECT_EQ(Control<QSpinBox>(c, "SpinEdit2Ind")->value(), 700);
    EXPECT_EQ(base(Control<QTableWidget>(Part<DataPage>(*w), "SG1")), pink);
}

TEST_F(Options, TheWindowKeepsFourByThree)
{
    startQuiet([](TProgramSettings& s) {
        s.WindowMaximised = 0;
        s.WindowHeight = 750, s.WindowWidth = 1000;
    });
    w->show();
    // The first adjustment comes 10 ms after the first resize at start (looked at before the
    // event loop runs: a busy computer may well take 10 ms over the first pass).
    EXPECT_TRUE(w->TimerRes.isActive());
    EXPECT_EQ(w->TimerRes.interval(), 10);
    w->FormShow(QSize(1280, 1000));
    QApplication::processEvents();
    ASSERT_EQ(w->size(), QSize(1000, 750));

    // A burst of resizes is adjusted once, and later ones 500 ms after the first of a burst.
    w->resize(1200, 750); // the right edge dragged
    EXPECT_TRUE(w->TimerRes.isActive());
    w->TimerResTimer();
    EXPECT_FALSE(w->TimerRes.isActive());
    EXPECT_EQ(w->TimerRes.interval(), 500);
    EXPECT_EQ(w->size(), QSize(1200, 900));

    w->resize(1400, 1050); // beyond the work area
    w->Panel3DblClick();
    EXPECT_EQ(w->size(), QSize(1280, 960));
    EXPECT_EQ(w->pos(), QPoint(0, 0));

    w->move(100, 50);
    w->resize(1280, 600); // the bottom edge dragged
    w->Panel3DblClick();
    EXPECT_EQ(w->size(), QSize(800, 600));
    EXPECT_EQ(w->pos(), QPoint(100, 50));

    w->resize(390, 600); // narrower than 400
    w->Panel3DblClick();
    EXPECT_EQ(w->size(), QSize(400, 300));
    EXPECT_EQ(w->pos(), QPoint(0, 0));
}
