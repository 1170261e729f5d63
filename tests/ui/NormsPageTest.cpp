// "Нормы" on its own: the lists and the settings, the editing of the user rows, the diagram's
// ticks and the categories dialog, with a scripted desktop and no main window.
#include "WindowFixture.h"

#include "ui/Colours.h"
#include "ui/dialogs/CategoriesDialog.h"
#include "ui/pages/NormsPage.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <qcustomplot.h>

namespace {

// The text the page informs when a fixed group is opened for editing. The test that uses it
// expects it twice per group, once for the button and once for the action, so four copies for the
// two groups.
const QString Refusal = QStringLiteral(
    "Возможно изменение \"Настройки1\" и \"Настройки2\" в сочетании с любой системой "
    "нейтрализации.");

// The members are built in declaration order, and that order matters. Station takes dir's path,
// and the page takes station and seams. Reordering them would hand a member an object that is not
// yet built.
struct NormsPageTest : testing::Test {
    QTemporaryDir dir;
    ScriptedSeams seams;
    Station station{dir.path()};
    NormsPage page{station, seams};

    // The settings are written before Start so that the page opens on them. The link is marked
    // alive because a dead link stops the diagram from judging readings; the last test shows this.
    // Calling start again on the same page re-reads the settings.
    void start(int group, int row, int mode)
    {
        station.Settings().NormGroup = group;
        station.Settings().NormRow = row;
        station.Settings().NormIdleMode = mode;
        station.SetLinkAlive(true); // the analyser answers
        page.Start();
        page.resize(1000, 700);
        page.show();
    }
    template <class T> T* control(const char* name) { return Control<T>(&page, name); }
    QTableWidget* grid() { return control<QTableWidget>("StringGrid5n"); }
    QListWidget* list(const char* name) { return control<QListWidget>(name); }
    QLineEdit* edit(const char* name) { return control<QLineEdit>(name); }
    QPushButton* button(const char* name) { return control<QPushButton>(name); }
    // Every check reads row 2 of the grid, which is the row the editing tests select with
    // setCurrentCell.
    QString cell(int column) { return grid()->item(2, column)->text(); }
    // The diagram's parts, chart by chart: its columns hold a title, the chart and a foot text,
    // and its value bars are its plottables, in channel order.
    QCustomPlot* diagram() { return control<QCustomPlot>("ChartNorms"); }
    QCPLayoutElement* part(int row, int chart)
    {
        return diagram()->plotLayout()->element(row, chart);
    }
    // Layout row 0 of each column is the title, row 1 the axis rect and row 2 the foot. The casts
    // rely on that layout.
    QCPTextElement* title(int chart) { return static_cast<QCPTextElement*>(part(0, chart)); }
    QCPAxisRect* rect(int chart) { return static_cast<QCPAxisRect*>(part(1, chart)); }
    QCPTextElement* foot(int chart) { return static_cast<QCPTextElement*>(part(2, chart)); }
    QCPBars* bars(int chart) { return static_cast<QCPBars*>(diagram()->plottable(chart)); }
    QTimer* timerDia() { return control<QTimer>("TimerDia"); }
    // The value goes into the link's table under the key's group and item, where the page looks
    // when TimerDiaTimer runs. The readings here are plain ASCII digits, so Latin-1 suffices.
    void reading(Line::ValueKey key, const char* text)
    {
        station.Link().Table().Set(key.Group, key.Item, QString::fromLatin1(text));
    }
    // The labels of a chart's norm marks on its right-hand axis.
    QMap<double, QString> marks(int chart)
    {
        // The ticker maps each mark's value to its label, for example {0.3, "0,30"}. No mark gives
        // an empty map.
        return rect(chart)
            ->axis(QCPAxis::atRight)
            ->ticker()
            .staticCast<QCPAxisTickerText>()
            ->ticks();
    }
};

} // namespace

TEST_F(NormsPageTest, ListsShowAndStoreTheSelection)
{
    // Group 3 is a user group: its grid tooltip says the values are set by hand, and mode 1 shows
    // the raised-idle marker in yellow.
    start(3, 2, 1);
    EXPECT_EQ(list("ListBox1k")->currentRow(), 3);
    EXPECT_EQ(list("ListBox2k")->currentRow(), 2);
    EXPECT_EQ(list("ListBox3k")->currentRow(), 1);
    EXPECT_TRUE(page.NormRaised());
    EXPECT_EQ(edit("Edit7")->text(), QStringLiteral(" ПОВ"));
    EXPECT_EQ(edit("Edit7")->palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_EQ(cell(4), QStringLiteral("        0,970"));
    EXPECT_EQ(grid()->toolTip(), QStringLiteral("Ручная установка параметров"));
    EXPECT_EQ(marks(ChCO), (QMap<double, QString>{{0.3, "0,30"}}));

    // Each list change is written to the settings at once and redraws the grid, the marks and the
    // mode field. It does not count as an edit, so NormsEdited stays false.
    list("ListBox1k")->setCurrentRow(0);
    list("ListBox2k")->setCurrentRow(3);
    list("ListBox3k")->setCurrentRow(0);
    EXPECT_EQ(station.Settings().NormGroup, 0);
    EXPECT_EQ(station.Settings().NormRow, 3);
    EXPECT_EQ(station.Settings().NormIdleMode, 0);
    EXPECT_EQ(grid()->toolTip(), QStringLiteral("Нормы по ГОСТ Р 52033-2003"));
    EXPECT_EQ(cell(0), QStringLiteral("        4,50"));
    EXPECT_EQ(cell(2), QStringLiteral("          ----"));
    EXPECT_FALSE(page.NormRaised());
    EXPECT_EQ(edit("Edit7")->text(), QStringLiteral(" МИН"));
    EXPECT_EQ(marks(ChCO), (QMap<double, QString>{{4.5, "4,50"}}));
    // The CH cell of this row shows "----", meaning no norm, so CH gets no mark.
    EXPECT_TRUE(marks(ChCH).isEmpty());
    EXPECT_FALSE(station.Norms().NormsEdited);
}

TEST_F(NormsPageTest, AnAcceptedEditIsStoredClampedAndShown)
{
    start(2, 0, 0);
    // The cases run in order and each depends on what came before. NRaisedMin is clamped against
    // the NRaisedMax the previous case set to 6000. CO is stored in hundredths, so "3,5" becomes
    // 350 and "2.05" becomes 205: comma and dot both parse. Speeds above 6000 are held at 6000.
    const struct Case {
        int column;
        const char* text;
        int16_t stored;
        const char* shown;
    } cases[] = {
        {NormEntry::COMaxAtRaised, "3,5", 350, "        3,50"},
        {NormEntry::COMaxAtMin, "2.05", 205, "        2,05"},
        {NormEntry::CHMaxAtMin, "abc", 0, "          ----"}, // no digits: no norm
        {NormEntry::NRaisedMax, "7000", 6000, "        6000"},
        {NormEntry::NRaisedMin, "6500", 6000, "        6000"}, // at most Nпов.max
        {NormEntry::NMin, "9000", 6000, "        6000"},
    };
    // For each case the button opens the editor over the cell, hides itself and pre-fills the
    // trimmed cell text. Return accepts the edit and brings the button back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        grid()->setCurrentCell(2, c.column);
        button("BitBtn8k")->click();
        ASSERT_FALSE(edit("Edit2k")->isHidden());
        EXPECT_TRUE(button("BitBtn8k")->isHidden());
        EXPECT_EQ(edit("Edit2k")->text(), cell(c.column).trimmed());
        edit("Edit2k")->setText(QString::fromUtf8(c.text));
        QTest::keyClick(edit("Edit2k"), Qt::Key_Return);
        EXPECT_TRUE(edit("Edit2k")->isHidden());
        EXPECT_FALSE(button("BitBtn8k")->isHidden());
        EXPECT_EQ(station.Norms().Entry(2, 0).Values[c.column], c.stored);
        EXPECT_EQ(cell(c.column), QString::fromUtf8(c.shown));
    }
    EXPECT_TRUE(station.Norms().NormsEdited);
    // The fixed groups stay as a fresh NormTable has them; only row 0 of group 2 changed.
    EXPECT_EQ(station.Norms().Entry(0, 0), NormTable().Entry(0, 0));
    EXPECT_EQ(marks(ChN), (QMap<double, QString>{{6000, "6000"}}));

    // Esc leaves the entry as it was; a double click accepts.
    grid()->setCurrentCell(2, NormEntry::CHMaxAtRaised);
    button("BitBtn8k")->click();
    edit("Edit2k")->setText(QStringLiteral("5"));
    QTest::keyClick(edit("Edit2k"), Qt::Key_Escape);
    EXPECT_TRUE(edit("Edit2k")->isHidden());
    // 600 is the value the entry held before this edit; Escape discarded the typed "5".
    EXPECT_EQ(station.Norms().Entry(2, 0)[NormEntry::CHMaxAtRaised], 600);
    // The context action opens the same editor as the button.
    control<QAction>("ChangeCellItem")->trigger();
    edit("Edit2k")->setText(QStringLiteral("5"));
    QTest::mouseDClick(edit("Edit2k"), Qt::LeftButton);
    EXPECT_EQ(station.Norms().Entry(2, 0)[NormEntry::CHMaxAtRaised], 5);
    EXPECT_TRUE(seams.informed.isEmpty());

    // Another entry chosen while editing drops the edit: its text was the old entry's.
    button("BitBtn8k")->click();
    // The edit is dropped because the editor's text belonged to the entry that is no longer shown.
    list("ListBox2k")->setCurrentRow(1);
    EXPECT_TRUE(edit("Edit2k")->isHidden());
    EXPECT_FALSE(button("BitBtn8k")->isHidden());
}

TEST_F(NormsPageTest, TheFixedGroupsRefuseEditing)
{
    // Groups 0 and 1 are fixed. Both the button and the action are refused, and neither leaves the
    // editor open.
    for (int group : {0, 1}) {
        start(group, 1, 0);
        grid()->setCurrentCell(2, 0);
        button("BitBtn8k")->click();
        control<QAction>("ChangeCellItem")->trigger();
        EXPECT_TRUE(edit("Edit2k")->isHidden());
        EXPECT_FALSE(button("BitBtn8k")->isHidden());
    }
    EXPECT_EQ(seams.informed, QStringList(4, Refusal));
    EXPECT_FALSE(station.Norms().NormsEdited);
}

TEST_F(NormsPageTest, ATickColoursAViolatedChartByTheAlarmStyle)
{
    start(0, 0, 0);
    // Group 0, row 0, minimum idle has a CO norm of 3,50. A reading of 4.00 violates it, while CH
    // at 100 stays within its norm.
    reading(Line::Key::CO, "4.00"); // above 3,50
    reading(Line::Key::CH, "100");
    reading(Line::Key::Speed, "800");
    const QColor purple = ToQColor(station.Settings().SeriesColour[ChCO]);
    const QColor window = page.palette().color(QPalette::Base);
    const QColor red(Qt::red), white(Qt::white);
    // The alarm styles, traced from the cases. Style 0 reddens only the title. Style 1 also
    // reddens the foot. Style 2 reddens the background and whitens the title. Style 3 reddens the
    // bar. Style 4 reddens the bar and the foot.
    const struct Case {
        int style;
        QColor bar, foot, background, title;
    } cases[] = {
        {0, purple, purple, window, red}, {1, purple, red, window, red},
        {2, purple, purple, red, white},  {3, red, purple, window, red},
        {4, red, red, window, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        station.Settings().AlarmStyle = c.style;
        // The tick is called directly, so the test needs no running timer. Each call re-reads the
        // style from the settings.
        page.TimerDiaTimer();
        EXPECT_TRUE(page.Charts()[ChCO].Violated);
        EXPECT_EQ(bars(ChCO)->brush().color(), c.bar);
        EXPECT_EQ(foot(ChCO)->textColor(), c.foot);
        EXPECT_EQ(rect(ChCO)->backgroundBrush().color(), c.background);
        EXPECT_EQ(title(ChCO)->textColor(), c.title);
        EXPECT_EQ(foot(ChCO)->text(), QStringLiteral("4,00"));
        EXPECT_EQ(bars(ChCO)->data()->begin()->value, 4.0);
        // CH within its norm keeps the ordinary look.
        EXPECT_EQ(bars(ChCH)->brush().color(), ToQColor(station.Settings().SeriesColour[ChCH]));
        EXPECT_EQ(rect(ChCH)->backgroundBrush().color(), window);
        EXPECT_EQ(foot(ChCH)->text(), QStringLiteral("100"));
    }
}

TEST_F(NormsPageTest, TheAutomaticModeSwitchesByTheEngineSpeed)
{
    // Mode 2 follows the engine speed with hysteresis, and the steps carry state from one to the
    // next. The page switches to raised idle only above 2150 (2151 does it) and back to minimum
    // only below 1450: 1450 keeps raised, 1449 drops to minimum. The CO mark moves between 3.5 and
    // 2.0 with the mode.
    start(0, 0, 2);
    const struct Step {
        const char* n;
        const char* shown;
        double coMark;
    } steps[] = {
        {"1000", " МИН", 3.5}, {"2150", " МИН", 3.5}, {"2151", " ПОВ", 2.0},
        {"1450", " ПОВ", 2.0}, {"1449", " МИН", 3.5},
    };
    EXPECT_EQ(edit("Edit7")->text(), QStringLiteral(" МИН"));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.n);
        reading(Line::Key::Speed, s.n);
        page.TimerDiaTimer();
        EXPECT_EQ(edit("Edit7")->text(), QString::fromUtf8(s.shown));
        EXPECT_EQ(marks(ChCO).firstKey(), s.coMark);
    }
    // The automatic switching changes only what is shown; the stored mode stays 2.
    EXPECT_EQ(station.Settings().NormIdleMode, 2);
}

TEST_F(NormsPageTest, TheCategoriesDialogPicksTheGroup)
{
    const struct Case {
        // Each case gives the starting group and the row the dialog should preselect for it. It
        // then gives the row to choose, whether to accept, and the group expected afterwards.
        // Accepting N2 stores group 1 and N1 stores group 0. Refusing keeps group 3.
        int group, preselected, chosen;
        bool accepted;
        int result;
    } cases[] = {
        {2, TForm8::M1, TForm8::N2, true, 1},
        {1, TForm8::M2, TForm8::N1, true, 0},
        {3, TForm8::M2, TForm8::M1, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        start(c.group, 0, 0);
        int preselected = -1;
        // onExec runs in place of the dialog's modal loop. It records the preselected row, picks a
        // row and presses OK or Cancel.
        seams.onExec = [&](QDialog& d) {
            auto& form = dynamic_cast<TForm8&>(d);
            preselected = Control<QListWidget>(&form, "ListBox1")->currentRow();
            Control<QListWidget>(&form, "ListBox1")->setCurrentRow(c.chosen);
            Control<QPushButton>(&form, c.accepted ? "BitBtn1" : "BitBtn2")->click();
        };
        button("BitBtn10")->click();
        EXPECT_EQ(preselected, c.preselected);
        EXPECT_EQ(station.Settings().NormGroup, c.result);
        EXPECT_EQ(list("ListBox1k")->currentRow(), c.result);
        EXPECT_EQ(grid()->toolTip(), c.result < 2 ? QStringLiteral("Нормы по ГОСТ Р 52033-2003")
                                                  : QStringLiteral("Ручная установка параметров"));
    }
    EXPECT_EQ(seams.executed, QStringList(3, QStringLiteral("TForm8")));
    // The page keeps its categories dialog after running it, so its list can still be read. The
    // list holds six rows.
    EXPECT_EQ(Control<QListWidget>(page.Categories(), "ListBox1")->count(), 6);
}

TEST_F(NormsPageTest, TheDiagramTimerRunsAtTheChosenInterval)
{
    station.Settings().DiagramInterval = 2500;
    start(0, 0, 0);
    // Start alone does not run the diagram timer; only SetDiagramRunning does. The interval is
    // read from the settings each time the timer is started.
    EXPECT_FALSE(timerDia()->isActive());
    page.SetDiagramRunning(true);
    EXPECT_TRUE(timerDia()->isActive());
    EXPECT_EQ(timerDia()->interval(), 2500);
    page.SetDiagramRunning(false);
    EXPECT_FALSE(timerDia()->isActive());
    station.Settings().DiagramInterval = 0; // no interval: the ordinary second
    page.SetDiagramRunning(true);
    EXPECT_EQ(timerDia()->interval(), 1000);
}

TEST_F(NormsPageTest, WhatWasNotSentOrWentStaleJudgesNothing)
{
    start(0, 0, 0);
    reading(Line::Key::CO, "4.00"); // above 3,50
    station.Settings().AlarmStyle = 4;
    page.TimerDiaTimer();
    ASSERT_TRUE(page.Charts()[ChCO].Violated);
    // A channel that never received a value shows dashes and is never judged.
    EXPECT_EQ(foot(ChCH)->text(), QStringLiteral(" - - - -")) << "CH never came";
    EXPECT_FALSE(page.Charts()[ChCH].Violated);

    station.SetLinkAlive(false); // the analyser fell silent
    page.TimerDiaTimer();
    // A silent link stops judging. The last value stays in the foot, drawn in the disabled text
    // colour, and the bar loses the alarm red.
    EXPECT_FALSE(page.Charts()[ChCO].Violated);
    EXPECT_EQ(foot(ChCO)->text(), QStringLiteral("4,00")) << "the last value stays";
    EXPECT_EQ(foot(ChCO)->textColor(), page.palette().color(QPalette::Disabled, QPalette::Text));
    EXPECT_NE(bars(ChCO)->brush().color(), QColor(Qt::red));

    station.SetDemonstration(true); // simulated readings are never stale
    page.TimerDiaTimer();
    // Demonstration mode judges the same stale value again, so CO is violated once more.
    EXPECT_TRUE(page.Charts()[ChCO].Violated);
}
