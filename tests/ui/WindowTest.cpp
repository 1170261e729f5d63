#include "WindowFixture.h"

#include "settings/StateFiles.h"
#include "ui/AboutBox.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>

namespace {

QColor textColour(QWidget* w)
{
    return w->palette().color(QPalette::ButtonText);
}
const QColor Green(0, 0xFF, 0), Red(0xFF, 0, 0);

QStringList tabCaptions(QTabWidget* tabs)
{
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    return captions;
}

} // namespace

TEST_F(Window, FirstStartInAnEmptyFolder)
{
    start();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Программа связи с газоанализатором."));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"Graph", "Text"}));
    EXPECT_EQ(w->UserView, 1);
    EXPECT_FALSE(w->PageControl2->parentWidget()->isHidden());
    EXPECT_TRUE(w->PageControl1->isHidden());
    EXPECT_TRUE(w->SpeedButtonView->isHidden());
    EXPECT_EQ(tabCaptions(w->PageControl2),
              (QStringList{"Показания", " Отчет ", "График", "Принтер", "Нормы"}));
    // The debug pages exist without captions until switched on.
    EXPECT_EQ(tabCaptions(w->PageControl1),
              (QStringList{"ДАННЫЕ", "КОЭФФ.", "ПРОТОКОЛ", "АНАЛИЗ", "", "", ""}));
    EXPECT_EQ(w->SG2->item(14, 0)->text(), "   АРУ");
    EXPECT_EQ(w->SG1->item(0, 9)->text(), " Коммент.");
    EXPECT_EQ(w->StringGrid2p->item(1, 0)->text(), "  Компьютер");
    EXPECT_EQ(w->Engine->ExchangeMode, ModeReadings);

    // "Связь" at start: polling COM1..COM8, none of which exists here.
    EXPECT_TRUE(w->Probe->TimerSwz.isActive());
    EXPECT_EQ(w->Label1S->text(), QStringLiteral("порт COM8 недоступен"));

    w->FormShow(QSize(1280, 1000));
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w->normalGeometry().size(), QSize(400, 300));
    EXPECT_EQ(w->pos(), QPoint(0, 0));
}

TEST_F(Window, NormalGeometryFollowsTheRules)
{
    startQuiet([](TProgramSettings& s) {
        s.WindowMaximised = 0;
        s.WindowTop = 0, s.WindowLeft = 0, s.WindowHeight = 800, s.WindowWidth = 1000;
    });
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
    w->PageControl2->setCurrentIndex(PageNorms);
    w->CheckListBox1->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(w->FormCloseQuery());
    EXPECT_TRUE(seams.asked.isEmpty());

    QFile file(QDir(dir.path()).filePath(SettingsFileName));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), 840);
    const TProgramSettings loaded = LoadSettings(dir.path());
    EXPECT_EQ(loaded, w->Settings);
    EXPECT_EQ(loaded.Reserved36, 1234);
    EXPECT_EQ(loaded.UserPage, PageNorms);
    EXPECT_EQ(loaded.ColumnMarks[2], 0);
    EXPECT_EQ(loaded.WindowHeight, 500);
    EXPECT_EQ(loaded.WindowWidth, 700);
    EXPECT_EQ(loaded.LastViewUser, 1);
}

TEST_F(Window, UnsavedReportIsAskedAboutAtClose)
{
    startQuiet();
    QFile::remove(QDir(dir.path()).filePath(SettingsFileName));
    QSignalSpy saved(w->ReportSave, &QPushButton::clicked);
    w->ReportUnsaved = true;

    seams.answers = {UiSeams::Cancel};
    EXPECT_FALSE(w->FormCloseQuery());
    EXPECT_EQ(seams.asked, QStringList{QStringLiteral("Текущий отчет не сохранен.  Сохранить ?")});

    seams.answers = {UiSeams::Yes};
    EXPECT_FALSE(w->FormCloseQuery());
    EXPECT_EQ(w->PageControl2->currentIndex(), PageReport);
    EXPECT_EQ(saved.count(), 1);
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(SettingsFileName)));

    seams.answers = {UiSeams::No};
    EXPECT_TRUE(w->FormCloseQuery());
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(SettingsFileName)));
}

TEST_F(Window, UnwritableSettingsFileIsReportedAndTheProgramStillCloses)
{
    // A folder where the settings file should be: reading gives the defaults, writing fails.
    ASSERT_TRUE(QDir(dir.path()).mkdir(SettingsFileName));
    start();
    EXPECT_EQ(w->Settings, TProgramSettings{});
    EXPECT_TRUE(w->FormCloseQuery());
    EXPECT_EQ(seams.informed, QStringList{QStringLiteral("Диск защищен от записи.")});
}

TEST_F(Window, ServiceModeStartsInTheViewItWasClosedIn)
{
    startQuiet([](TProgramSettings& s) {
        s.ServiceMode = TProgramSettings::ServiceModeOn;
        s.LastViewUser = 0;
    });
    EXPECT_EQ(w->UserView, 0);
    EXPECT_TRUE(w->PageControl2->parentWidget()->isHidden());
    EXPECT_FALSE(w->PageControl1->isHidden());
    EXPECT_FALSE(w->SpeedButtonView->isHidden());
    EXPECT_EQ(w->Engine->ExchangeMode, ModeSignals);
    EXPECT_TRUE(w->BitBtn23v->isHidden());
    for (const char* sub : {"Protokol", "Output", "DbKoeff/K72", "DbKoeff/Lors"})
        EXPECT_TRUE(QDir(dir.path()).exists(QLatin1String(sub))) << sub;

    // A coefficient pass keeps the adjustment view.
    w->Engine->ExchangeMode = ModeCoefficients;
    w->SwitchViewClick();
    EXPECT_EQ(w->UserView, 0);
    EXPECT_EQ(seams.informed.last(), QStringLiteral("Идет чтение коэффициентов"));

    w->Engine->ExchangeMode = ModeSignals;
    w->SwitchViewClick();
    EXPECT_EQ(w->UserView, 1);
    EXPECT_FALSE(w->BitBtn23v->isHidden());
    EXPECT_EQ(w->Engine->ExchangeMode, ModeReadings);
}

TEST_F(Window, PrinterPageSwitchesTheExchangeAndTheActions)
{
    startQuiet();
    w->PageControl2->setCurrentIndex(PagePrinter);
    EXPECT_EQ(w->Engine->ExchangeMode, ModePrinter);
    EXPECT_FALSE(w->Panel3S->isHidden());
    EXPECT_TRUE(w->Panel2S->isHidden());
    EXPECT_FALSE(w->ActPump->isEnabled());

    w->DataRecording = true;
    w->PageControl2->setCurrentIndex(PageReadings);
    EXPECT_EQ(seams.informed.last(), QStringLiteral("Идет запись данных"));
    EXPECT_EQ(w->Engine->ExchangeMode, ModePrinter);
    EXPECT_TRUE(w->ActPump->isEnabled());

    // The jump items act only in the user view.
    w->DataRecording = false;
    QSignalSpy opened(w->PrinterOpen, &QPushButton::clicked);
    w->findChild<QAction*>(QStringLiteral("N_OpenHeader"))->trigger();
    EXPECT_EQ(w->PageControl2->currentIndex(), PagePrinter);
    EXPECT_EQ(opened.count(), 1);
}

TEST_F(Window, HiddenGestureTogglesTheDebugPages)
{
    startQuiet([](TProgramSettings& s) { s.ServiceMode = TProgramSettings::ServiceModeOn; });
    w->SwitchViewClick(); // to the adjustment view
    ASSERT_EQ(w->UserView, 0);

    w->Label29ZClick(); // not armed
    EXPECT_NE(w->Settings.DebugPages, TProgramSettings::DebugPagesOn);

    w->Label23ADblClick();
    EXPECT_TRUE(w->Timer5.isActive());
    w->Label29ZClick();
    EXPECT_EQ(w->Settings.DebugPages, TProgramSettings::DebugPagesOn);
    EXPECT_EQ(w->PageControl1->tabText(4), QStringLiteral("Отладка"));
    EXPECT_EQ(w->PageControl1->tabText(6), QStringLiteral(" НОМЕР "));
    EXPECT_FALSE(w->Panel7->isHidden());
    EXPECT_TRUE(w->FileM->menuAction()->isVisible());

    w->Label29ZClick();
    EXPECT_EQ(w->Settings.DebugPages, 0xFF0000);
    EXPECT_EQ(w->PageControl1->tabText(5), QString());
    EXPECT_TRUE(w->Panel6->isHidden());

    w->Timer5Timer(); // five seconds later the gesture is disarmed
    w->Label29ZClick();
    EXPECT_EQ(w->Settings.DebugPages, 0xFF0000);
}

TEST_F(Window, ReadingsDisplayTick)
{
    startQuiet();
    ReadingsTable& t = w->Engine->Readings;
    t.Set(1, 1, "7.5");
    t.Set(16, 1, "0.42");
    t.Set(2, 1, " 150");
    t.Set(6, 2, "0.000");
    t.Set(6, 1, "20");
    t.Set(5, 1, "101");
    w->Engine->LinkCounter = 3;
    w->TimerIndTimer();

    EXPECT_EQ(w->Edit3Z->text(), " 17.05.2024");
    EXPECT_EQ(w->Edit6Z->text(), "   13:05:01");
    EXPECT_EQ(textColour(w->BitBtn1S), Green);
    EXPECT_EQ(w->ReadingEdits[ChCO]->text(), " 5,000");
    EXPECT_EQ(w->ReadingEdits[ChCH]->text(), " 150");
    EXPECT_EQ(w->ReadingEdits[ChLambda]->text(), " - - - -");
    EXPECT_EQ(w->ReadingEdits[ChOil]->text(), " 20,0");
    EXPECT_EQ(w->GraphEdits[ChCO]->text(), " 5,000");
    // M1,N1 without neutralisation: N.мин above 101.
    EXPECT_EQ(textColour(w->BitBtn25v), QColor(0, 0x80, 0));

    // No answers since the last tick: red; held: the fields keep their values.
    w->BitBtn18vClick();
    w->BitBtn17vClick(); // corrected CO
    w->TimerIndTimer();
    EXPECT_EQ(textColour(w->BitBtn1S), Red);
    EXPECT_EQ(w->ReadingEdits[ChCO]->text(), " 5,000");
    w->BitBtn18vClick();
    w->TimerIndTimer();
    EXPECT_EQ(w->ReadingEdits[ChCO]->text(), " 0,420");
    EXPECT_EQ(w->LabelCOv->text(), QStringLiteral("COкор"));
    EXPECT_EQ(w->TimerInd.interval(), w->Settings.IndIntervalFast);
}

TEST_F(Window, CapturesTakeThePageShown)
{
    startQuiet();
    w->ReadingEdits[ChLambda]->setText(" - - - -");
    w->ReadingEdits[ChCO]->setText(" 1,234");
    w->GraphEdits[ChCO]->setText(" 9,876");
    w->BitBtn25vClick();
    EXPECT_EQ(w->Cells[0][ChLambda], "- - - ");
    EXPECT_EQ(w->Cells[0][ChCO], "1,234");
    EXPECT_TRUE(w->ReportUnsaved);

    w->PageControl2->setCurrentIndex(PageReport);
    w->CheckBox9g->setChecked(true);
    w->findChild<QAction*>(QStringLiteral("N_CaptureRaised"))->trigger();
    EXPECT_EQ(w->Cells[3][ChCO], "9,876");
}

TEST_F(Window, DemonstrationWritesReadingsEvery300ms)
{
    startQuiet();
    seams.draw = 49;
    w->DemoClick();
    EXPECT_FALSE(w->Engine->Timer1.isActive());
    EXPECT_EQ(w->Label1S->text(), QStringLiteral("  ДЕМОНСТРАЦИЯ"));
    w->TimerDemoTimer();
    EXPECT_EQ(w->TimerDemo.interval(), 300);
    w->TimerIndTimer();
    EXPECT_EQ(w->ReadingEdits[ChCO]->text(), " 3,690");
    EXPECT_EQ(w->ReadingEdits[ChN]->text(), " 849");
    EXPECT_EQ(textColour(w->BitBtn1S), Red);

    // "Связь" ends it.
    w->BitBtn1SClick();
    EXPECT_FALSE(w->DemoRunning());
    EXPECT_TRUE(w->Engine->Timer1.isActive());
    EXPECT_TRUE(w->Engine->Timer2.isActive());
    EXPECT_EQ(w->Engine->Readings.At(1, 1), "0");
}

TEST_F(Window, PortDialogAcceptedRestartsTheLinkCancelChangesNothing)
{
    startQuiet();
    seams.onExec = [](QDialog& d) {
        d.findChild<QPushButton*>(QStringLiteral("BitBtn2P"))->click();
    };
    const TProgramSettings before = w->Settings;
    w->N11Click();
    EXPECT_EQ(w->Settings, before);
    EXPECT_FALSE(w->Probe->TimerSwz.isActive());

    seams.onExec = [](QDialog& d) {
        d.findChild<QAbstractButton*>(QStringLiteral("RadioGroup2_0"))->click(); // fixed
        d.findChild<QAbstractButton*>(QStringLiteral("RadioGroup1_2"))->click(); // COM3
        EXPECT_TRUE(d.findChild<QAbstractButton*>(QStringLiteral("RadioGroup1_2"))
                        ->text()
                        .contains(QStringLiteral("/nonexistent/zorg-port-3")));
        d.findChild<QPushButton*>(QStringLiteral("BitBtn3P"))->click();
    };
    w->N11Click();
    EXPECT_EQ(w->Settings.PortChoiceMode, uint32_t(PortFixed));
    EXPECT_EQ(w->Settings.FixedPort, 3);
    EXPECT_EQ(w->Label1S->text(), QStringLiteral("порт COM3 недоступен"));
    EXPECT_EQ(seams.executed, (QStringList{"TForm2", "TForm2"}));
}

TEST_F(Window, HelpDocumentsAndAbout)
{
    startQuiet();
    w->OpenHelpDocument(QStringLiteral("no-such-help.txt"));
    EXPECT_EQ(seams.warned, QStringList{QStringLiteral("Файл не найден :") +
                                        QDir(dir.path()).filePath("no-such-help.txt")});
    QFile readme(QDir(dir.path()).filePath("readme.txt"));
    ASSERT_TRUE(readme.open(QIODevice::WriteOnly));
    readme.close();
    w->findChild<QAction*>(QStringLiteral("N_Help"))->trigger();
    EXPECT_EQ(seams.opened, QStringList{QDir(dir.path()).filePath("readme.txt")});
    EXPECT_EQ(w->findChild<QAction*>(QStringLiteral("N_Help"))->shortcut(),
              QKeySequence(Qt::Key_F1));

    w->ShowAbout();
    EXPECT_EQ(seams.executed, QStringList{"TAboutBox"});
    for (const char* picture : {"ProgramIcon", "Picture2"})
        EXPECT_FALSE(w->AboutBox()->findChild<QLabel*>(QLatin1String(picture))->pixmap().isNull())
            << picture;
}

TEST_F(Window, ControlsCarryAccessibleNamesAndTheirControlNames)
{
    startQuiet();
    EXPECT_EQ(w->ReadingEdits[ChCO]->accessibleName(), QStringLiteral("CO, %"));
    EXPECT_EQ(w->ReadingEdits[ChCO]->accessibleDescription(), QStringLiteral("Edit8v"));
    EXPECT_EQ(w->BitBtn23v->accessibleDescription(), QStringLiteral("BitBtn23v"));
    const QList<QWidget*> widgets = w->findChildren<QWidget*>();
    for (QWidget* c : widgets) {
        const bool field = qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractItemView*>(c) ||
                           qobject_cast<QProgressBar*>(c);
        // A table's header belongs to the table, which carries the name.
        if (field && !qobject_cast<QHeaderView*>(c) && !c->objectName().startsWith("qt_")) {
            EXPECT_FALSE(c->accessibleName().isEmpty())
                << c->metaObject()->className() << " " << c->objectName().toStdString();
        }
    }
}
