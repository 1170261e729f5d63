/*
 * Tests the main window as a user meets it. Each test starts TForm1 over an empty temporary folder
 * through the Window fixture, sometimes writing a settings file first, and ScriptedSeams answers
 * every question, dialog, clock reading and random draw. Instead of waiting for Qt's timers and
 * events, the tests call the handlers themselves, such as TimerIndTimer, FormShow, FormCloseQuery
 * and the click handlers. They then read controls by their control names, the settings file, the
 * link's state and what the seams recorded. startQuiet keeps "Связь" from starting at launch, so a
 * port search runs only where a test starts one.
 */
#include "WindowFixture.h"

#include "settings/StateFiles.h"
#include "ui/Hints.h"
#include "ui/LinkPanel.h"
#include "ui/Translations.h"
#include "ui/dialogs/AboutBox.h"
#include "ui/pages/CoefficientPage.h"
#include "ui/pages/DataPage.h"
#include "ui/pages/DebugPage.h"
#include "ui/pages/GraphPage.h"
#include "ui/pages/NormsPage.h"
#include "ui/pages/NumberPage.h"
#include "ui/pages/PrinterPage.h"
#include "ui/pages/ReadingButtons.h"
#include "ui/pages/ReadingsPage.h"
#include "ui/pages/ReportButtons.h"
#include "ui/pages/ReportPage.h"
#include "ui/pages/StructurePage.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>

namespace {

// Pure green and pure red, compared with the caption colour of "Связь" to tell a live link from a
// silent one.
const QColor Green(0, 0xFF, 0), Red(0xFF, 0, 0);

// Tab texts in order, with an empty string for a tab that exists without a caption.
QStringList TabCaptions(QTabWidget* tabs)
{
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    return captions;
}

} // namespace

TEST_F(Window, FirstStartInAnEmptyFolder)
{
    // No settings file is written, so the window starts on defaults, with "Связь" at start.
    start();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Программа связи с газоанализатором."));
    // A first start creates only Graph and Text; the service folders come with service mode, as
    // the service test shows.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"Graph", "Text"}));
    EXPECT_EQ(w->Home().UserView(), View::User);
    EXPECT_FALSE(
        Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->parentWidget()->isHidden());
    EXPECT_TRUE(Control<QTabWidget>(&*w, QStringLiteral("PageControl1"))->isHidden());
    EXPECT_TRUE(Control<QPushButton>(&*w, QStringLiteral("SpeedButtonView"))->isHidden());
    EXPECT_EQ(TabCaptions(Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))),
              (QStringList{"Показания", " Отчет ", "График", "Принтер", "Нормы"}));
    // The debug pages exist without captions until switched on.
    EXPECT_EQ(TabCaptions(Control<QTabWidget>(&*w, QStringLiteral("PageControl1"))),
              (QStringList{"ДАННЫЕ", "КОЭФФ.", "ПРОТОКОЛ", "АНАЛИЗ", "", "", ""}));
    EXPECT_EQ(Control<QTableWidget>(Part<CoefficientPage>(*w), "SG2")->item(14, 0)->text(),
              "   АРУ");
    EXPECT_EQ(Control<QTableWidget>(Part<DataPage>(*w), "SG1")->item(0, 9)->text(), " Коммент.");
    EXPECT_EQ(Control<QTableWidget>(Part<PrinterPage>(*w), "StringGrid2p")->item(1, 0)->text(),
              "  Компьютер");
    EXPECT_EQ(w->Home().Link().State().ExchangeMode, PollMode::Readings);

    // "Связь" at start: polling COM1..COM8, none of which exists here.
    EXPECT_TRUE(w->Home().Link().Searching());
    // The port is named with its device and the system's reason.
    EXPECT_TRUE(
        Control<QLabel>(w->statusBar(), "Label1S")
            ->text()
            .startsWith(QStringLiteral("порт COM8 (/nonexistent/zorg-port-8) недоступен: ")))
        << Control<QLabel>(w->statusBar(), "Label1S")->text().toStdString();
    // The text must be longer than 50 characters, so something follows the fixed prefix: the
    // reason the system gave.
    EXPECT_GT(Control<QLabel>(w->statusBar(), "Label1S")->text().size(), 50);

    // The largest 4 : 3 box within three quarters of the work area, centred, not maximised.
    w->FormShow(QSize(1280, 1000));
    EXPECT_FALSE(w->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w->size(), QSize(960, 720));
    EXPECT_EQ(w->pos(), QPoint(160, 140));
}

TEST_F(Window, OnlyAFirstStartOpensAtThreeQuartersOfTheWorkArea)
{
    // A work area beside a task bar at the left and top: the box is centred in it.
    start();
    // Worked numbers: three quarters of 1860×1050 is 1395×787.5. The height limits the box to 787,
    // and 787·4/3 gives a width of 1049. Centred, x = 60 + (1860−1049)/2 = 465 and y = 30 +
    // (1050−787)/2 = 161, with the halves dropped.
    w->FormShow(QRect(60, 30, 1860, 1050));
    EXPECT_EQ(w->geometry(), QRect(465, 161, 1049, 787));
    // The first window is destroyed before a second one starts on the same folder, this time with
    // a settings file.
    w.reset();

    // A settings file with the record's defaults (not maximised) keeps them.
    startQuiet([](TProgramSettings& s) { s.WindowMaximised = 0; });
    w->FormShow(QRect(60, 30, 1860, 1050));
    // The stored geometry of 0, 0, 400×300 is used as it is, not replaced by the three-quarter
    // box.
    EXPECT_EQ(w->geometry(), QRect(0, 0, 400, 300));
}

TEST_F(Window, NormalGeometryFollowsTheRules)
{
    startQuiet([](TProgramSettings& s) {
        s.WindowMaximised = 0;
        s.WindowTop = 0, s.WindowLeft = 0, s.WindowHeight = 800, s.WindowWidth = 1000;
    });
    // The stored 1000×800 does not fit the 800×600 area; the window ends at 400×300 at the origin,
    // the same box the record's defaults give.
    w->FormShow(QSize(800, 600));
    EXPECT_FALSE(w->isMaximized());
    EXPECT_EQ(w->size(), QSize(400, 300));
    EXPECT_EQ(w->pos(), QPoint(0, 0));
}

TEST_F(Window, CloseWithNothingUnsavedWritesTheSettingsThatLoadBackEqual)
{
    startQuiet([](TProgramSettings& s) {
        s.Reserved36 = 1234; // a field the program does not interpret
        s.WindowMaximised = 0;
        s.WindowTop = 20, s.WindowLeft = 30, s.WindowHeight = 500, s.WindowWidth = 700;
    });
    w->FormShow(QSize(1280, 1000));
    // The page shown and the unchecked column mark are the values expected in the file below.
    Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->setCurrentIndex(PageNorms);
    Control<QListWidget>(Part<DataPage>(*w), "CheckListBox1")
        ->item(2)
        ->setCheckState(Qt::Unchecked);
    // With nothing unsaved, closing asks nothing and writes the settings.
    EXPECT_TRUE(w->FormCloseQuery());
    EXPECT_TRUE(seams.asked.isEmpty());

    QFile file(QDir(dir.path()).filePath(SettingsFileName));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file has the fixed size of 840 bytes. Loading it back gives exactly the settings held in
    // memory, including the field the program does not interpret.
    EXPECT_EQ(file.size(), 840);
    const TProgramSettings loaded = LoadSettings(dir.path());
    EXPECT_EQ(loaded, w->Home().Settings());
    EXPECT_EQ(loaded.Reserved36, 1234);
    EXPECT_EQ(loaded.UserPage, PageNorms);
    EXPECT_EQ(loaded.ColumnMarks[2], 0);
    EXPECT_EQ(loaded.WindowHeight, 500);
    EXPECT_EQ(loaded.WindowWidth, 700);
    // LastViewUser is 1 because the window closed in the user view.
    EXPECT_EQ(loaded.LastViewUser, 1);
}

TEST_F(Window, UnsavedReportIsAskedAboutAtClose)
{
    startQuiet();
    // The settings file is removed, so its presence afterwards shows whether the close went
    // through.
    QFile::remove(QDir(dir.path()).filePath(SettingsFileName));
    w->Home().SetReportUnsaved(true);

    // Each answer is taken once from the front of the queue; Cancel keeps the window open.
    seams.answers = {UiSeams::Cancel};
    EXPECT_FALSE(w->FormCloseQuery());
    EXPECT_EQ(seams.asked, QStringList{QStringLiteral("Текущий отчет не сохранен.  Сохранить ?")});

    // Yes also keeps the window open but shows the report page, and the settings are not written
    // yet.
    seams.answers = {UiSeams::Yes};
    EXPECT_FALSE(w->FormCloseQuery());
    EXPECT_EQ(Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->currentIndex(), PageReport);
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(SettingsFileName)));

    // No lets the report go: the window closes and writes the settings.
    seams.answers = {UiSeams::No};
    EXPECT_TRUE(w->FormCloseQuery());
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(SettingsFileName)));
}

TEST_F(Window, UnwritableSettingsFileIsReportedAndTheProgramStillCloses)
{
    // A folder where the settings file should be: reading gives the defaults, writing fails.
    ASSERT_TRUE(QDir(dir.path()).mkdir(SettingsFileName));
    start();
    // Reading the folder falls back to the defaults.
    EXPECT_EQ(w->Home().Settings(), TProgramSettings{});
    // Writing fails, yet the close still goes ahead after one message.
    EXPECT_TRUE(w->FormCloseQuery());
    EXPECT_EQ(seams.informed, QStringList{QStringLiteral("Диск защищен от записи.")});
}

TEST_F(Window, ServiceModeStartsInTheViewItWasClosedIn)
{
    // Service mode with LastViewUser 0 reopens in the adjustment view: the user pages are hidden,
    // the debug pages and the view button are shown, and the exchange is on signals.
    startQuiet([](TProgramSettings& s) {
        s.ServiceMode = TProgramSettings::ServiceModeOn;
        s.LastViewUser = 0;
    });
    EXPECT_EQ(w->Home().UserView(), View::Adjustment);
    EXPECT_TRUE(
        Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->parentWidget()->isHidden());
    EXPECT_FALSE(Control<QTabWidget>(&*w, QStringLiteral("PageControl1"))->isHidden());
    EXPECT_FALSE(Control<QPushButton>(&*w, QStringLiteral("SpeedButtonView"))->isHidden());
    EXPECT_EQ(w->Home().Link().State().ExchangeMode, PollMode::Signals);
    EXPECT_TRUE(Control<QPushButton>(Part<ReadingButtons>(*w), "BitBtn23v")->isHidden());
    // Service mode also creates these working folders.
    for (const char* sub : {"Protokol", "Output", "DbKoeff/K72", "DbKoeff/Lors"})
        EXPECT_TRUE(QDir(dir.path()).exists(QLatin1String(sub))) << sub;

    // A coefficient pass keeps the adjustment view.
    Inside(w->Home().Link()).ExchangeMode = PollMode::Coefficients;
    // While coefficients are being read, the view does not change, and a message says why.
    w->SwitchViewClick();
    EXPECT_EQ(w->Home().UserView(), View::Adjustment);
    EXPECT_EQ(seams.informed.last(), QStringLiteral("Идет чтение коэффициентов"));

    Inside(w->Home().Link()).ExchangeMode = PollMode::Signals;
    // Switching to the user view also switches the exchange to readings and shows BitBtn23v.
    w->SwitchViewClick();
    EXPECT_EQ(w->Home().UserView(), View::User);
    EXPECT_FALSE(Control<QPushButton>(Part<ReadingButtons>(*w), "BitBtn23v")->isHidden());
    EXPECT_EQ(w->Home().Link().State().ExchangeMode, PollMode::Readings);

    // Leaving "Принтер" for the adjustment view brings back the pump and the zero only.
    Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->setCurrentIndex(PagePrinter);
    w->SwitchViewClick();
    ASSERT_EQ(w->Home().UserView(), View::Adjustment);
    for (const auto& [name, enabled] :
         {std::pair{"N_Pump", true}, {"N_Zero", true}, {"N_CaptureMin", false}, {"N_Hold", false}})
        EXPECT_EQ(Control<QAction>(w.get(), name)->isEnabled(), enabled) << name;
}

TEST_F(Window, PrinterPageSwitchesTheExchangeAndTheActions)
{
    startQuiet();
    // The printer page switches the exchange to printer mode, swaps the status panels and disables
    // the pump action.
    Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->setCurrentIndex(PagePrinter);
    EXPECT_EQ(w->Home().Link().State().ExchangeMode, PollMode::Printer);
    EXPECT_FALSE(Control<QWidget>(w->statusBar(), "Panel3S")->isHidden());
    EXPECT_TRUE(Control<QWidget>(w->statusBar(), "Panel2S")->isHidden());
    EXPECT_FALSE(Control<QAction>(w.get(), "N_Pump")->isEnabled());

    // With a recording running, leaving the printer page brings a message and keeps the exchange
    // in printer mode, although the pump action is enabled again.
    w->Home().Data().Start(dir.filePath(QStringLiteral("data.txt")), QString());
    Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->setCurrentIndex(PageReadings);
    EXPECT_EQ(seams.informed.last(), QStringLiteral("Идет запись данных"));
    EXPECT_EQ(w->Home().Link().State().ExchangeMode, PollMode::Printer);
    EXPECT_TRUE(Control<QAction>(w.get(), "N_Pump")->isEnabled());

    // The jump items act only in the user view.
    w->Home().Data().Stop();
    Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->setCurrentIndex(PageReadings);
    // From the readings page in the user view, N_OpenHeader jumps to the printer page.
    Control<QAction>(w.get(), "N_OpenHeader")->trigger();
    EXPECT_EQ(Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->currentIndex(),
              PagePrinter);

    // A jump runs the page change once, so a running recording is said once.
    Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->setCurrentIndex(PageReadings);
    w->Home().Data().Start(dir.filePath(QStringLiteral("data.txt")), QString());
    // The message count before the jump; the jump must add exactly one message.
    const qsizetype said = seams.informed.size();
    Control<QAction>(w.get(), "N_OpenHeader")->trigger();
    EXPECT_EQ(seams.informed.size(), said + 1);
    w->Home().Data().Stop();
}

TEST_F(Window, HiddenGestureTogglesTheDebugPages)
{
    startQuiet([](TProgramSettings& s) { s.ServiceMode = TProgramSettings::ServiceModeOn; });
    w->SwitchViewClick(); // to the adjustment view
    ASSERT_EQ(w->Home().UserView(), View::Adjustment);

    // Without the arming double click, a click on Label29Z changes nothing.
    w->Label29ZClick(); // not armed
    EXPECT_NE(w->Home().Settings().DebugPages, TProgramSettings::DebugPagesOn);

    // The double click on Label23A arms Timer5, and while it runs each Label29Z click toggles the
    // debug pages.
    w->Label23ADblClick();
    EXPECT_TRUE(w->Timer5.isActive());
    w->Label29ZClick();
    EXPECT_EQ(w->Home().Settings().DebugPages, TProgramSettings::DebugPagesOn);
    // Switched on, the debug tabs get captions, the debug panels show and the file menu becomes
    // visible.
    EXPECT_EQ(Control<QTabWidget>(&*w, QStringLiteral("PageControl1"))->tabText(4),
              QStringLiteral("Отладка"));
    EXPECT_EQ(Control<QTabWidget>(&*w, QStringLiteral("PageControl1"))->tabText(6),
              QStringLiteral(" НОМЕР "));
    EXPECT_FALSE(Control<QWidget>(Part<DebugPage>(*w), "Panel7")->isHidden());
    EXPECT_TRUE(Control<QMenu>(w.get(), "FileM")->menuAction()->isVisible());

    w->Label29ZClick();
    // A second click switches them off: the setting is no longer DebugPagesOn, the tab captions go
    // blank and the structure panel hides.
    EXPECT_EQ(w->Home().Settings().DebugPages, 0xFF0000);
    EXPECT_EQ(Control<QTabWidget>(&*w, QStringLiteral("PageControl1"))->tabText(5), QString());
    EXPECT_TRUE(Control<QWidget>(Part<StructurePage>(*w), "Panel6")->isHidden());

    w->Timer5Timer(); // five seconds later the gesture is disarmed
    w->Label29ZClick();
    EXPECT_EQ(w->Home().Settings().DebugPages, 0xFF0000);
}

TEST_F(Window, ReadingsDisplayTick)
{
    startQuiet();
    // Values go into the link's readings table by row and column, as the exchange would put them.
    ReadingsTable& t = w->Home().Link().Table();
    t.Set(1, 1, "7.5");
    t.Set(16, 1, "0.42");
    t.Set(2, 1, " 150");
    t.Set(6, 2, "0.000");
    t.Set(6, 1, "20");
    t.Set(5, 1, "101");
    // One answer since the last tick makes this tick treat the link as live, so "Связь" turns
    // green.
    ++Inside(w->Home().Link()).Answers;
    // The date and time fields come from the seams' fixed clock.
    w->TimerIndTimer();

    EXPECT_EQ(Control<QLineEdit>(Part<DataPage>(*w), "Edit3Z")->text(), " 17.05.2024");
    EXPECT_EQ(Control<QLineEdit>(Part<DataPage>(*w), "Edit6Z")->text(), "   13:05:01");
    EXPECT_EQ(TextColour(Control<QPushButton>(w->statusBar(), "BitBtn1S")), Green);
    EXPECT_EQ(ReadingEdit(Part<ReadingsPage>(*w), ChCO)->text(), " 5,000");
    EXPECT_EQ(ReadingEdit(Part<ReadingsPage>(*w), ChCH)->text(), " 150");
    EXPECT_EQ(ReadingEdit(Part<ReadingsPage>(*w), ChLambda)->text(), " - - - -");
    EXPECT_EQ(ReadingEdit(Part<ReadingsPage>(*w), ChOil)->text(), " 20,0");
    EXPECT_EQ(GraphEdit(Part<GraphPage>(*w), ChCO)->text(), " 5,000");
    // M1,N1 without neutralisation: N.мин above 101.
    EXPECT_EQ(TextColour(Control<QPushButton>(Part<ReadingButtons>(*w), "BitBtn25v")),
              QColor(0, 0x80, 0));

    // No answers since the last tick: red; held: the fields keep their values.
    Part<ReadingButtons>(*w)->BitBtn18vClick();
    // Choosing corrected CO while the readings are held changes nothing shown until the hold is
    // released.
    Part<ReadingButtons>(*w)->BitBtn17vClick(); // corrected CO
    w->TimerIndTimer();
    EXPECT_EQ(TextColour(Control<QPushButton>(w->statusBar(), "BitBtn1S")), Red);
    EXPECT_EQ(ReadingEdit(Part<ReadingsPage>(*w), ChCO)->text(), " 5,000");
    // Releasing the hold lets the next tick show corrected CO, taken from row 16: "0.42" is shown
    // as " 0,420", and the label becomes COкор.
    Part<ReadingButtons>(*w)->BitBtn18vClick();
    w->TimerIndTimer();
    EXPECT_EQ(ReadingEdit(Part<ReadingsPage>(*w), ChCO)->text(), " 0,420");
    EXPECT_EQ(Control<QLabel>(Part<ReadingsPage>(*w), "LabelCOv")->text(), QStringLiteral("COкор"));
    // The display runs at the fast indication interval from the settings.
    EXPECT_EQ(w->Home().IndicationTimer().interval(), w->Home().Settings().IndIntervalFast);
}

TEST_F(Window, CapturesTakeThePageShown)
{
    startQuiet();
    ++Inside(w->Home().Link()).Answers; // the analyser answers
    // A tick with an answer marks the link live, which a capture needs, as the stale test shows.
    w->TimerIndTimer();
    // The fields are set by hand, because a capture copies what the page shows, not the table.
    ReadingEdit(Part<ReadingsPage>(*w), ChLambda)->setText(" - - - -");
    ReadingEdit(Part<ReadingsPage>(*w), ChCO)->setText(" 1,234");
    GraphEdit(Part<GraphPage>(*w), ChCO)->setText(" 9,876");
    // The capture takes the readings page's fields into row 0 of the report cells and marks the
    // report unsaved.
    Part<ReadingButtons>(*w)->BitBtn25vClick();
    EXPECT_EQ(w->Home().Cells()[0][ChLambda], "- - - ");
    EXPECT_EQ(w->Home().Cells()[0][ChCO], "1,234");
    EXPECT_TRUE(w->Home().ReportUnsaved());

    // With the report page shown and CheckBox9g checked, N_CaptureRaised takes the graph page's CO
    // field into row 3.
    Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->setCurrentIndex(PageReport);
    Control<QCheckBox>(Part<ReadingButtons>(*w), "CheckBox9g")->setChecked(true);
    Control<QAction>(w.get(), "N_CaptureRaised")->trigger();
    EXPECT_EQ(w->Home().Cells()[3][ChCO], "9,876");
}

TEST_F(Window, DemonstrationWritesReadingsEvery300ms)
{
    startQuiet();
    // The fixed draw makes the demonstration values predictable.
    seams.draw = 49;
    // The demonstration stops polling and names itself in the status label.
    Part<LinkPanel>(*w)->DemoClick();
    EXPECT_FALSE(w->Home().Link().Polling());
    EXPECT_EQ(Control<QLabel>(w->statusBar(), "Label1S")->text(), QStringLiteral("  ДЕМОНСТРАЦИЯ"));
    // One demonstration tick writes readings into the table and sets the 300 interval, and the
    // display tick then shows them. "Связь" stays red because no answers came.
    w->Demo().TimerDemoTimer();
    EXPECT_EQ(w->Demo().TimerDemo.interval(), 300);
    w->TimerIndTimer();
    EXPECT_EQ(ReadingEdit(Part<ReadingsPage>(*w), ChCO)->text(), " 3,690");
    EXPECT_EQ(ReadingEdit(Part<ReadingsPage>(*w), ChN)->text(), " 849");
    EXPECT_EQ(TextColour(Control<QPushButton>(w->statusBar(), "BitBtn1S")), Red);

    // "Связь" ends it.
    Part<LinkPanel>(*w)->BitBtn1SClick();
    EXPECT_FALSE(Part<LinkPanel>(*w)->DemoRunning());
    EXPECT_TRUE(w->Home().Link().Polling());
    EXPECT_TRUE(w->Home().Link().Receiving());
    EXPECT_EQ(w->Home().Link().Table().At(1, 1), "0");
}

TEST_F(Window, TheDemonstrationStopsThePortSearchAndTheTreeRecordingUntilTheLink)
{
    // PortChoice::All makes "Связь" start a port search.
    startQuiet([](TProgramSettings& s) { s.PortChoiceMode = uint32_t(PortChoice::All); });
    PortProbe& probe = LinkTestAccess::Probe(w->Home().Link());
    // The tree recording is started so the test can see the demonstration stop it too.
    Part<StructurePage>(*w)->N9Click(); // the tree recording
    Part<LinkPanel>(*w)->BitBtn1SClick();
    ASSERT_TRUE(probe.TimerSwz.isActive());
    // One search tick moves the progress gauge off zero.
    probe.TimerSwzTimer();
    ASSERT_GT(Control<QProgressBar>(w->statusBar(), "Gauge1S")->value(), 0);

    // The demonstration stops both search timers and the tree recording and resets the gauge.
    Part<LinkPanel>(*w)->DemoClick();
    EXPECT_FALSE(probe.TimerSwz.isActive());
    EXPECT_FALSE(probe.TimerWatch.isActive());
    EXPECT_FALSE(Control<QTimer>(Part<StructurePage>(*w), "Timer3")->isActive());
    EXPECT_EQ(Control<QProgressBar>(w->statusBar(), "Gauge1S")->value(), 0);
    Part<LinkPanel>(*w)->ShowLinkStatus(); // a late word from the search changes no caption
    EXPECT_EQ(Control<QLabel>(w->statusBar(), "Label1S")->text(), QStringLiteral("  ДЕМОНСТРАЦИЯ"));

    Part<LinkPanel>(*w)->BitBtn1SClick(); // "Связь": the search and the recording go on
    EXPECT_TRUE(probe.TimerSwz.isActive());
    EXPECT_TRUE(Control<QTimer>(Part<StructurePage>(*w), "Timer3")->isActive());
    EXPECT_NE(Control<QLabel>(w->statusBar(), "Label1S")->text(), QStringLiteral("  ДЕМОНСТРАЦИЯ"));
}

TEST_F(Window, PortDialogAcceptedRestartsTheLinkCancelChangesNothing)
{
    startQuiet();
    // BitBtn2P closes the port dialog without taking its choices: the settings are unchanged and
    // no search starts.
    seams.onExec = [](QDialog& d) { Control<QPushButton>(&d, "BitBtn2P")->click(); };
    const TProgramSettings before = w->Home().Settings();
    Part<LinkPanel>(*w)->N11Click();
    EXPECT_EQ(w->Home().Settings(), before);
    EXPECT_FALSE(w->Home().Link().Searching());

    // The second time, a fixed COM3 is chosen, its button naming the device path, and BitBtn3P
    // accepts.
    seams.onExec = [](QDialog& d) {
        Control<QAbstractButton>(&d, "RadioGroup2_0")->click(); // fixed
        Control<QAbstractButton>(&d, "RadioGroup1_2")->click(); // COM3
        EXPECT_TRUE(Control<QAbstractButton>(&d, "RadioGroup1_2")
                        ->text()
                        .contains(QStringLiteral("/nonexistent/zorg-port-3")));
        Control<QPushButton>(&d, "BitBtn3P")->click();
    };
    Part<LinkPanel>(*w)->N11Click();
    // Accepting stores the choice and restarts the link on COM3, and the status label reports that
    // its device is missing.
    EXPECT_EQ(w->Home().Settings().PortChoiceMode, uint32_t(PortChoice::Fixed));
    EXPECT_EQ(w->Home().Settings().FixedPort, 3);
    EXPECT_TRUE(
        Control<QLabel>(w->statusBar(), "Label1S")
            ->text()
            .startsWith(QStringLiteral("порт COM3 (/nonexistent/zorg-port-3) недоступен: ")));
    // Each run went through the scripted Exec once.
    EXPECT_EQ(seams.executed, (QStringList{"TForm2", "TForm2"}));
}

TEST_F(Window, HelpDocumentsAndAbout)
{
    startQuiet();
    // A missing help document brings a warning with its full path in the working folder.
    w->OpenHelpDocument(QStringLiteral("no-such-help.txt"));
    EXPECT_EQ(seams.warned, QStringList{QStringLiteral("Файл не найден :") +
                                        QDir(dir.path()).filePath("no-such-help.txt")});
    // An empty readme.txt is enough: N_Help hands its path to the seams, which record it instead
    // of opening it.
    QFile readme(QDir(dir.path()).filePath("readme.txt"));
    ASSERT_TRUE(readme.open(QIODevice::WriteOnly));
    readme.close();
    Control<QAction>(w.get(), "N_Help")->trigger();
    EXPECT_EQ(seams.opened, QStringList{QDir(dir.path()).filePath("readme.txt")});
    EXPECT_EQ(Control<QAction>(w.get(), "N_Help")->shortcut(), QKeySequence(Qt::Key_F1));

    // The about box goes through Exec, and both of its pictures must have loaded.
    w->ShowAbout();
    EXPECT_EQ(seams.executed, QStringList{"TAboutBox"});
    for (const char* picture : {"ProgramIcon", "Picture2"})
        EXPECT_FALSE(Control<QLabel>(w->AboutBox(), picture)->pixmap().isNull()) << picture;
}

TEST_F(Window, ControlsCarryAccessibleNamesAndTheirControlNames)
{
    startQuiet();
    // The window is shown before the checks, because controls are named as the window is shown.
    w->show();
    EXPECT_EQ(ReadingEdit(Part<ReadingsPage>(*w), ChCO)->accessibleName(), QStringLiteral("CO, %"));
    EXPECT_EQ(ReadingEdit(Part<ReadingsPage>(*w), ChCO)->accessibleDescription(),
              QStringLiteral("Edit8v"));
    EXPECT_EQ(Control<QPushButton>(Part<ReadingButtons>(*w), "BitBtn23v")->accessibleDescription(),
              QStringLiteral("BitBtn23v"));
    // Unnamed lists every named control that lacks its description and every field that lacks a
    // name; the window must have none.
    EXPECT_EQ(Unnamed(w.get()), QStringList());
}

// No dialog has to remember it: every window is named as it is shown.
TEST_F(Window, EveryDialogNamesItsControlsWhenShown)
{
    startQuiet();
    QStringList opened;
    // Each dialog is shown, checked, recorded and hidden inside the scripted Exec, so no event
    // loop runs and the test goes on.
    seams.onExec = [&](QDialog& d) {
        d.show();
        EXPECT_EQ(Unnamed(&d), QStringList()) << d.objectName().toStdString();
        opened << d.objectName();
        d.hide();
    };
    // One dialog per call, in this order: port, options, about, then one each from the report,
    // number and norms pages.
    Part<LinkPanel>(*w)->N11Click();
    Control<QAction>(w.get(), "N_Options")->trigger();
    w->ShowAbout();
    Part<ReportPage>(*w)->BitBtn9gClick();
    Part<NumberPage>(*w)->BitBtn24NClick();
    Part<NormsPage>(*w)->BitBtn10Click();
    EXPECT_EQ(opened,
              (QStringList{"TForm2", "TPagesDlg", "TAboutBox", "TForm3", "TForm4", "TForm8"}));

    // A window made later, of whatever kind, is named too.
    QDialog later(w.get());
    auto* edit = new QLineEdit(&later);
    edit->setObjectName(QStringLiteral("Edit99"));
    edit->setToolTip(QStringLiteral("Проба"));
    later.show();
    EXPECT_EQ(edit->accessibleDescription(), QStringLiteral("Edit99"));
    EXPECT_EQ(edit->accessibleName(), QStringLiteral("Проба"));
}

TEST_F(Window, WhatTheExchangeReportsReachesThePageItConcerns)
{
    startQuiet();
    Station& s = w->Home();
    // Row 1, column 6 of the table ends up in row 1, column 1 of the coefficient grid once the
    // coefficients are reported read.
    s.Link().Table().Set(1, 6, "0.125"); // CO, coefficient row 1
    w->CoefficientsRead();
    EXPECT_TRUE(Control<QTableWidget>(Part<CoefficientPage>(*w), "SG2")
                    ->item(1, 1)
                    ->text()
                    .contains(QStringLiteral("0.125")));

    // An identity made only of blanks counts as no identity.
    w->IdentityRead(QStringLiteral("  "));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Прибор неизвестен!"));
    w->IdentityRead(QStringLiteral("К-72 №001234"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("К-72 №001234"));

    // A running pump turns BitBtn1v's caption to "ПРОП" and BitBtn23v green.
    w->StatusRead(1, PumpStatus::Running);
    EXPECT_EQ(Control<QPushButton>(Part<ReadingButtons>(*w), "BitBtn1v")->text(),
              QStringLiteral("ПРОП"));
    EXPECT_EQ(TextColour(Control<QPushButton>(Part<ReadingButtons>(*w), "BitBtn23v")), Green);

    Inside(s.Link()).PrinterHeader[0] = 0xC0; // "А"
    // The byte set in the header shows as the first line of the printer memo, and the status bar
    // reports the header read.
    w->PrinterJobDone(PrinterJob::ReadHeader);
    EXPECT_EQ(Control<QPlainTextEdit>(Part<PrinterPage>(*w), "Memo1p")
                  ->toPlainText()
                  .section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("А"));
    EXPECT_EQ(Control<QLabel>(w->statusBar(), "Label3S")->text(),
              QStringLiteral("Заголовок прочитан из принтера."));

    // A full receive ring stops reception with a message.
    w->ReceiveStopped(ReceiveFault::RingFull);
    EXPECT_EQ(seams.informed.last(), QStringLiteral("Буфер переполнен"));
}

TEST_F(Window, TheDisplayTickAndTheSearchBothSeeTheSameAnswers)
{
    // The polled port choice makes "Связь" search by polling.
    startQuiet([](TProgramSettings& s) { s.PortChoiceMode = uint32_t(PortChoice::Polled); });
    Part<LinkPanel>(*w)->BitBtn1SClick();
    ASSERT_TRUE(w->Home().Link().Searching());
    // Only one answer is given, and the display tick and the search tick must both see it, so
    // neither may use it up for the other.
    ++Inside(w->Home().Link()).Answers;
    // The display tick comes first and turns "Связь" green; the search still sees the answer.
    w->TimerIndTimer();
    EXPECT_EQ(TextColour(Control<QPushButton>(w->statusBar(), "BitBtn1S")), Green);
    // The search tick, run second, still sees the answer, marks the port as answered and ends the
    // search.
    LinkTestAccess::Probe(w->Home().Link()).TimerSwzTimer();
    EXPECT_TRUE(w->Home().Link().Probe().Answered);
    EXPECT_FALSE(w->Home().Link().Searching());
}

TEST_F(Window, WithoutALinkTheReadingsAreMarkedStaleAndNotCaptured)
{
    startQuiet();
    Station& s = w->Home();
    // Row 1, column 1 feeds the CO field.
    s.Link().Table().Set(1, 1, "0.5");
    ++Inside(s.Link()).Answers;
    w->TimerIndTimer();
    QLineEdit* co = ReadingEdit(Part<ReadingsPage>(*w), ChCO);
    EXPECT_EQ(co->text(), " 0,500");
    EXPECT_EQ(co->accessibleName(), QStringLiteral("CO, %"));
    // Nothing ever came for CH since the link came up: no made-up 0.
    EXPECT_EQ(ReadingEdit(Part<ReadingsPage>(*w), ChCH)->text(), " - - - -");

    w->TimerIndTimer(); // a tick without answers: the link is silent
    EXPECT_EQ(TextColour(Control<QPushButton>(w->statusBar(), "BitBtn1S")), Red);
    EXPECT_EQ(co->text(), " 0,500") << "the last value stays, marked";
    // A stale reading is greyed, and its accessible name says there is no link, so a screen reader
    // tells it too.
    EXPECT_EQ(co->palette().color(QPalette::Text), QColor(Qt::gray));
    EXPECT_TRUE(co->accessibleName().contains(QStringLiteral("нет связи")));
    s.Link().Table().Set(5, 1, "800"); // n would suit the capture at minimum idle speed
    w->TimerIndTimer();
    // With the link silent, the capture button is not in its ready dark green, even though the
    // speed would suit the capture.
    EXPECT_NE(TextColour(Control<QPushButton>(Part<ReadingButtons>(*w), "BitBtn25v")),
              QColor(0, 0x80, 0));
    // Capturing without a link writes nothing, leaves the report saved and says why.
    Part<ReadingButtons>(*w)->BitBtn25vClick();
    EXPECT_TRUE(s.Cells()[0][ChCO].trimmed().isEmpty()) << "nothing captured";
    EXPECT_FALSE(s.ReportUnsaved());
    EXPECT_EQ(seams.informed.last(),
              QStringLiteral("Нет связи с прибором: показания не записаны."));

    // The demonstration has no link and is never stale.
    Part<LinkPanel>(*w)->DemoClick();
    // A demonstration tick and then a display tick: the text is not grey, and the capture works.
    w->Demo().TimerDemoTimer();
    w->TimerIndTimer();
    EXPECT_NE(co->palette().color(QPalette::Text), QColor(Qt::gray));
    Part<ReadingButtons>(*w)->BitBtn25vClick();
    EXPECT_FALSE(s.Cells()[0][ChCO].trimmed().isEmpty());
}

TEST_F(Window, OutOfRangeSettingsAreToldOnceWhenTheWindowShows)
{
    // An interval far out of range is replaced by the default as the settings load.
    startQuiet([](TProgramSettings& s) { s.IndIntervalFast = 2000000000; });
    EXPECT_EQ(w->Home().Settings().IndIntervalFast, TProgramSettings{}.IndIntervalFast);
    // Nothing is said until the window shows, and then only once, however often FormShow runs.
    EXPECT_TRUE(seams.informed.isEmpty());
    w->FormShow(QSize(1280, 1000));
    ASSERT_EQ(seams.informed.size(), 1);
    EXPECT_TRUE(seams.informed[0].startsWith(QStringLiteral("Значения вне допустимых пределов")));
    w->FormShow(QSize(1280, 1000));
    EXPECT_EQ(seams.informed.size(), 1);
}

TEST_F(Window, QtsOwnButtonsSpeakTheUsersLanguage)
{
    // InstallQtTranslations returns how many catalogues it installed; for Russian there is at
    // least one.
    EXPECT_GE(InstallQtTranslations(*QCoreApplication::instance(), QLocale(QLocale::Russian)), 1);
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // '&' marks the accelerator letter and is removed before comparing.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&'), QStringLiteral("Да"));
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove('&'), QStringLiteral("Нет"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove('&'), QStringLiteral("Отмена"));
}

// A bundle made by windeployqt has no Qt translations folder of the system, only one combined
// catalog in "translations" beside the executable.
TEST_F(Window, QtsOwnTextsComeFromABundlesCombinedCatalog)
{
    QTemporaryDir missing;
    QTemporaryDir bundle;
    // The system's qtbase catalogue is copied into the bundle folder under the combined name
    // qt_ru.qm.
    const QString system = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    ASSERT_TRUE(QFile::copy(QDir(system).filePath(QStringLiteral("qtbase_ru.qm")),
                            QDir(bundle.path()).filePath(QStringLiteral("qt_ru.qm"))));
    auto& app = *QCoreApplication::instance();
    const QLocale russian(QLocale::Russian);
    // The folders given are searched for the catalogue: one without it installs nothing, adding
    // the bundle installs one, and for English the bundle has none.
    EXPECT_EQ(InstallQtTranslations(app, russian, {missing.path()}), 0);
    EXPECT_EQ(InstallQtTranslations(app, russian, {missing.path(), bundle.path()}), 1);
    EXPECT_EQ(InstallQtTranslations(app, QLocale(QLocale::English), {bundle.path()}), 0);
}

TEST_F(Window, HintsComeAtOnceWithTheControlsText)
{
    startQuiet();
    w->show();
    QPushButton* link = Control<QPushButton>(w->statusBar(), "BitBtn1S");
    link->setAttribute(Qt::WA_AlwaysShowToolTips); // offscreen no window is ever active
    // The style's tooltip delay is Hints::ShowAfterMs, so hints appear without the usual wait.
    EXPECT_EQ(link->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), Hints::ShowAfterMs);
    // Sending the tooltip help event directly shows the hint at once, with the button's text.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), link->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(link, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("соединение с прибором"));
    // The tooltip is hidden so it does not outlive the test.
    QToolTip::hideText();
}
