#include "ui/MainWindow.h"
#include "ui/GridWidgets.h"

#include "ui/AboutBox.h"
#include "ui/Accessibility.h"
#include "ui/Colours.h"
#include "ui/PortDialog.h"
#include "ui/Seams.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>

namespace {

const QString Caption = QStringLiteral("Программа связи с газоанализатором.");
const QString DebugHeading = QStringLiteral(
    "DATA[0]\tDATA[1]\tDATA[2]\tDATA[3]\tDATA[4]\tDATA[5]\tMetod\tobj_typ\tres\tnstr\tName");
// The adjustment view's pages that only the debug setting shows, with their captions.
constexpr int DebugPageIndex = 4, StructurePageIndex = 5, NumberPageIndex = 6;

} // namespace

TForm1::TForm1(const QString& programDir, UiSeams& seams, QWidget* parent)
    : QMainWindow(parent), Folders(programDir), seams_(seams)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(Caption);

    System = std::make_unique<TESystem>(QStringLiteral("ARM"));
    Engine = std::make_unique<ExchangeEngine>(*System, this);
    Probe = std::make_unique<PortProbe>(*System, *Engine);
    Probe->Changed = [this] { ShowLinkStatus(); };
    Probe->Found = [this] {
        TimerDia.setInterval(Settings.DiagramInterval > 0 ? Settings.DiagramInterval : 1000);
        TimerDia.start();
    };

    struct Named {
        QTimer& timer;
        const char* name;
    };
    for (Named n :
         {Named{TimerInd, "TimerInd"}, Named{TimerDemo, "TimerDemo"}, Named{Timer5, "Timer5"},
          Named{TimerRes, "TimerRes"}, Named{TimerDia, "TimerDia"}, Named{TimerZap, "TimerZap"},
          Named{Timer3, "Timer3"}})
        n.timer.setObjectName(QLatin1String(n.name));
    TimerInd.setInterval(1000);
    connect(&TimerInd, &QTimer::timeout, this, [this] { TimerIndTimer(); });
    TimerDemo.setInterval(1);
    connect(&TimerDemo, &QTimer::timeout, this, [this] { TimerDemoTimer(); });
    Timer5.setSingleShot(true);
    Timer5.setInterval(5000);
    connect(&Timer5, &QTimer::timeout, this, [this] { Timer5Timer(); });
    TimerRes.setSingleShot(true);
    TimerRes.setInterval(10);
    Timer3.setInterval(10000);

    BuildPages();
    BuildStatusBar();
    BuildMenus();
    FormCreate();
    ApplyAccessibleNames(this);
    building_ = false;
    TimerInd.start();
}

TForm1::~TForm1()
{
    // The exchange's timers call into the window; stop them before the controls go.
    TimerInd.stop();
    TimerDemo.stop();
    if (Probe) Probe->TimerSwz.stop();
    if (Engine) {
        Engine->Timer1.stop();
        Engine->Timer2.stop();
        Engine->SetView(nullptr);
    }
}

void TForm1::SetDialogs(TForm2* portDialog, TAboutBox* aboutBox)
{
    portDialog_ = portDialog;
    aboutBox_ = aboutBox;
}

TForm2* TForm1::PortDialog()
{
    if (!portDialog_) portDialog_ = new TForm2(this);
    return portDialog_;
}

TAboutBox* TForm1::AboutBox()
{
    if (!aboutBox_) aboutBox_ = new TAboutBox(this);
    return aboutBox_;
}

void TForm1::FormCreate()
{
    // 1. Run-time flags.
    Engine->PollPosition = 0;
    Engine->PendingCommand = CommandNone;
    Engine->IdentityRequested = true;
    UserView = 0;
    Engine->FuelType = 0;
    Engine->NextFuelType = 0;
    Engine->LinkCounter = 0;
    Engine->PumpState = PumpIdle;
    COCorrected = DisplayHeld = ReportUnsaved = GraphUnsaved = GraphRecording = DataRecording =
        false;
    Engine->PrinterHeader.fill(0);

    // 2. Folders.
    Folders.MakeWorkingFolders();

    // 3, 4. The settings record (the text state files follow with the norms below).
    Settings = LoadSettings(Folders.ProgramDir);

    // 5. Service mode: the view switch, the last view, the debug pages, the service folders.
    const bool service = Settings.ServiceMode == TProgramSettings::ServiceModeOn;
    SpeedButtonView->setVisible(service);
    if (service) {
        if (Settings.LastViewUser == 0) UserView = 1;
        Folders.MakeServiceFolders();
    }
    SetDebugPages(service && Settings.DebugPages == TProgramSettings::DebugPagesOn);

    // 6. Hints on aqua.
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, ToQColor(Bgr::Aqua));
    tips.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(tips);

    // 7. The debug page.
    Memo1->setPlainText(DebugHeading);
    ListBox1->setCurrentRow(0);
    Engine->ExchangeMode = ModeReadings;
    if (auto* b = RadioGroup1->findChild<QAbstractButton*>(
            QStringLiteral("RadioGroup1_%1").arg(Settings.Mechanism == 0 ? 0 : 1)))
        b->setChecked(true);
    Engine->ExchangeMechanism = Settings.Mechanism == 0 ? Mechanism::Old : Mechanism::New;

    // 8. Grid headings.
    WriteGridHeadings();

    // 9. The saved pages of both views.
    const int adjustmentPage = Settings.AdjustmentPage;
    PageControl1->setCurrentIndex(adjustmentPage >= 0 && adjustmentPage < PageControl1->count() &&
                                          PageControl1->isTabVisible(adjustmentPage)
                                      ? adjustmentPage
                                      : 0);
    const int userPage = Settings.UserPage;
    PageControl2->setCurrentIndex(userPage >= 0 && userPage < PageControl2->count() ? userPage : 0);

    // 10. The readings table and the thermostat texts.
    Engine->Readings.Reset();
    Engine->CellPowerText = QStringLiteral(" мощн.");
    Engine->CellTemperatureText = QStringLiteral("темпер");

    // 11. Check lists, intervals, one point.
    RestoreCheckLists();
    SpinEdit2Ind->setValue(Settings.IndIntervalSlow);
    TimerZap.setInterval(std::max(1, Settings.RecordInterval) * 1000);
    const int comboIndex = ComboBox1Z->findText(QString::number(Settings.RecordInterval));
    ComboBox1Z->setCurrentIndex(comboIndex >= 0 ? comboIndex : 0); // "1" when it cannot be shown
    CheckBox3Z->setChecked(Settings.OnePoint != 0);

    // 12. Graph channels, the instrument type of the calibration pages.
    ShowGraphChannels();
    SelectInstrumentType();

    // 13. The coefficient listing of the number page: one empty line per grid row, and two.
    Memo1N->setPlainText(QString(SG2->rowCount() + 1, QLatin1Char('\n')));

    // 14. Calibration pickers; the printer's address.
    RestoreCalibrationPickers();
    Engine->PrinterAddress = Settings.PrinterAddressOld ? 7 : 9;

    // 15. Report defaults; the printer clock shows dashes until the printer is read.
    ClearAndBuildReport();
    Engine->PrinterDateText = QStringLiteral("     ");
    Engine->PrinterTimeText = QStringLiteral("     ");

    // 16..20. Norms, organisation lines, gas list, printer header lines.
    Norms.FillNormDefaults();
    const StateFileContents state = LoadStateFiles(Folders.ProgramDir, Norms);
    if (state.PrinterHeaderLines) Memo1p->setPlainText(state.PrinterHeaderLines->join('\n'));
    if (state.Org) Org = *state.Org;
    if (state.GasList) GasList = *state.GasList;
    SpinEdit11Z->setValue(Settings.CountdownSeconds);

    // 22. The norm diagram runs on "Нормы" of the user view only.
    TimerDia.setInterval(Settings.DiagramInterval > 0 ? Settings.DiagramInterval : 1000);
    if (DiagramRuns(PageControl2->currentIndex(), UserView))
        TimerDia.start();
    else
        TimerDia.stop();

    // 24, 25.
    LoadAnalysisLimits();
    RefreshNormsDisplay();

    // 26.
    ApplyChartSettings();
    ApplyWindowColours();
    RestoreAnalysisColours();
    SwitchViewClick();
    ApplyOptions();
    ResetGridSelections();
    LoadNumberFile();
    BuildCalibrationPages();

    // 27. The instrument model and its port.
    System->PortNumber = Settings.FixedPort;
    System->Baud = 9600;
    System->Receive.Address = 0;
    System->Send.Address = 0;
    System->Port = std::make_unique<TSerial>(PortMap(Folders.ProgramDir));

    // 28.
    if (StringGrid1) {
        StringGrid1->setColumnWidth(0, 25);
        StringGrid1->setColumnWidth(1, 250);
    }
    Timer3.stop();
    if (Settings.StartLinkAtStartup == 1) BitBtn1SClick();
    Engine->Start();
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shown_) return;
    shown_ = true;
    const QScreen* s = screen();
    FormShow(s ? s->availableGeometry().size() : QSize(800, 600));
}

void TForm1::FormShow(QSize workArea)
{
    WorkArea = workArea;
    const WindowGeometry g =
        GeometryToRestore(SavedGeometry(Settings), workArea.width(), workArea.height());
    setWindowState(windowState() & ~Qt::WindowMaximized);
    move(g.Left, g.Top);
    resize(g.Width, g.Height);
    if (Settings.WindowMaximised) setWindowState(windowState() | Qt::WindowMaximized);
    RebuildGraphTitle();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    TimerRes.start();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (quitting_ || FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

bool TForm1::FormCloseQuery()
{
    struct Unsaved {
        bool flag;
        QString question;
        int page;
    };
    for (const Unsaved& u :
         {Unsaved{GraphUnsaved, QStringLiteral("Текущий график не сохранен.  Сохранить ?"),
                  PageGraph},
          Unsaved{ReportUnsaved, QStringLiteral("Текущий отчет не сохранен.  Сохранить ?"),
                  PageReport}}) {
        if (!u.flag) continue;
        switch (seams_.Ask(this, u.question)) {
        case UiSeams::Yes:
            UserView = 0;
            SwitchViewClick();
            PageControl2->setCurrentIndex(u.page);
            PageControl2Change();
            ReportSave->click();
            return false;
        case UiSeams::Cancel:
            return false;
        case UiSeams::No:
            break;
        }
    }
    SaveWindowState();
    SaveSettings(Folders.ProgramDir, Settings, Norms, Org, OrgChanged, *this);
    return true;
}

void TForm1::SaveWindowState()
{
    if (auto* b = RadioGroup1->findChild<QAbstractButton*>(QStringLiteral("RadioGroup1_0")))
        Settings.Mechanism = b->isChecked() ? 0 : 1;
    const bool maximised = isMaximized();
    const QRect normal = geometry();
    StoreWindowState(Settings, maximised, {pos().y(), pos().x(), normal.height(), normal.width()});
    Settings.AdjustmentPage = PageControl1->currentIndex();
    Settings.UserPage = PageControl2->currentIndex();
    StoreCheckLists();
    Settings.LastViewUser = UserView != 0 ? 1 : 0;
    Settings.CountdownSeconds = SpinEdit11Z->value();
}

void TForm1::RestoreCheckLists()
{
    for (int i = 0; i < 11; ++i)
        CheckListBox2->item(i)->setCheckState(Settings.RowMarks[i] ? Qt::Checked : Qt::Unchecked);
    for (int i = 0; i < 6; ++i)
        CheckListBox1->item(i)->setCheckState(Settings.ColumnMarks[i] ? Qt::Checked
                                                                      : Qt::Unchecked);
    for (int i = 0; i < 3; ++i)
        CheckListBox3->item(i)->setCheckState(Settings.ExtraMarks[i] ? Qt::Checked : Qt::Unchecked);
}

void TForm1::StoreCheckLists()
{
    for (int i = 0; i < 11; ++i)
        Settings.RowMarks[i] = CheckListBox2->item(i)->checkState() == Qt::Checked;
    for (int i = 0; i < 6; ++i)
        Settings.ColumnMarks[i] = CheckListBox1->item(i)->checkState() == Qt::Checked;
    for (int i = 0; i < 3; ++i)
        Settings.ExtraMarks[i] = CheckListBox3->item(i)->checkState() == Qt::Checked;
}

void TForm1::WriteGridHeadings()
{
    WriteCells(SG2, GridHeadings::Coefficient());
    WriteCells(SG1, GridHeadings::Signal());
    WriteCells(StringGrid2p, GridHeadings::PrinterClock());
    WriteCells(StringGrid5n, GridHeadings::Norms());
    // The row headings stay as they are: their column fits them once, the others share the rest.
    for (QTableWidget* grid : {SG1, SG2, StringGrid2p}) {
        grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        grid->resizeRowsToContents();
    }
}

void TForm1::ResetGridSelections()
{
    // Column 7, row 1: an empty cell, so no reading is shown selected.
    for (QTableWidget* grid : {SG1, SG2, StringGrid2p}) {
        const int col = std::min(7, grid->columnCount() - 1),
                  row = std::min(1, grid->rowCount() - 1);
        grid->setCurrentCell(row, col);
    }
}

// ---- views and pages ----

int TForm1::UserPageIndex() const
{
    return PageControl2->currentIndex();
}

void TForm1::SwitchViewClick()
{
    const ViewSwitchResult r =
        SwitchView(UserView, GraphRecording, Engine->ExchangeMode, Engine->CoefficientPassEnding);
    if (!r.Switched) {
        seams_.Inform(this, r.Message);
    } else if (UserView == 1) {
        UserView = 0;
        Engine->ExchangeMode = r.ExchangeMode;
        ShowViews();
        Panel25g->hide();
        Panel2S->show();
        Label2S->show();
        Panel3S->hide();
        for (QPushButton* b :
             {BitBtn23v, BitBtn24v, BitBtn25v, BitBtn26v, BitBtn1v, BitBtn17v, BitBtn18v})
            b->hide();
        ActPump->setEnabled(true);
        ActZero->setEnabled(true);
        const bool debug = Settings.DebugPages == TProgramSettings::DebugPagesOn;
        FileM->menuAction()->setVisible(debug);
        ActionsM->menuAction()->setVisible(debug);
    } else {
        UserView = 1;
        ShowViews();
        for (QPushButton* b :
             {BitBtn23v, BitBtn24v, BitBtn25v, BitBtn26v, BitBtn1v, BitBtn17v, BitBtn18v})
            b->show();
        Label2S->hide();
        PageControl2Change();
        FileM->menuAction()->setVisible(false);
        ActionsM->menuAction()->setVisible(false);
    }
    if (DiagramRuns(PageControl2->currentIndex(), UserView))
        TimerDia.start();
    else
        TimerDia.stop();
}

void TForm1::ShowViews()
{
    // The user pages and their button column share one area; the adjustment pages another.
    PageControl2->parentWidget()->setVisible(UserView == 1);
    PageControl1->setVisible(UserView == 0);
}

void TForm1::PageControl2Change()
{
    const UserPageState s = UserPageChange(PageControl2->currentIndex(), UserView == 1,
                                           DataRecording, GraphRecording, Engine->ExchangeMode);
    Panel25g->setVisible(s.Panel25gVisible);
    Panel26g->setVisible(s.Panel26gVisible);
    Panel2S->setVisible(s.Panel2SVisible);
    Panel3S->setVisible(s.Panel3SVisible);
    for (QAction* a :
         {ActPump, ActZero, ActCaptureMin, ActCaptureRaised, ActFuel, ActCOCorrected, ActHold})
        a->setEnabled(s.ActionsEnabled);
    if (s.DiagramRunning)
        TimerDia.start();
    else
        TimerDia.stop();
    ResetGridSelections();
    if (!s.Message.isEmpty())
        seams_.Inform(this, s.Message);
    else
        Engine->ExchangeMode = s.ExchangeMode;
}

void TForm1::PageControl1Change()
{
    ResetGridSelections();
}

void TForm1::JumpTo(int page, QPushButton* button)
{
    if (UserView != 1) return;
    PageControl2->setCurrentIndex(page);
    PageControl2Change();
    button->click();
}

void TForm1::Label23ADblClick()
{
    DebugGestureArmed = true;
    Timer5.start();
}

void TForm1::Timer5Timer()
{
    DebugGestureArmed = false;
}

void TForm1::Label29ZClick()
{
    if (!DebugGestureArmed) return;
    const bool on = Settings.DebugPages != TProgramSettings::DebugPagesOn;
    Settings.DebugPages = on ? TProgramSettings::DebugPagesOn : 0xFF0000;
    SetDebugPages(on);
}

void TForm1::SetDebugPages(bool on)
{
    Panel7->setVisible(on);
    Panel6->setVisible(on);
    Panel4->setVisible(on);
    PageControl1->setTabText(DebugPageIndex, on ? QStringLiteral("Отладка") : QString());
    PageControl1->setTabText(StructurePageIndex, on ? QStringLiteral("Структура") : QString());
    PageControl1->setTabText(NumberPageIndex, on ? QStringLiteral(" НОМЕР ") : QString());
    FileM->menuAction()->setVisible(on);
    ActionsM->menuAction()->setVisible(on);
}

// ---- help ----

void TForm1::OpenHelpDocument(const QString& fileName)
{
    QString path = Folders.ProgramDir + fileName;
    if (!QFileInfo::exists(path)) {
        // A working folder apart from the program (--home, the user's data folder) finds the
        // documents that came with the program beside the executable.
        const QString shipped = QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
        if (QFileInfo::exists(shipped)) path = shipped;
    }
    if (!QFileInfo::exists(path)) {
        seams_.Warn(this, QStringLiteral("Файл не найден :") + QDir::toNativeSeparators(path));
        return;
    }
    seams_.OpenDocument(path); // any other failure is ignored
}

void TForm1::ShowAbout()
{
    seams_.Exec(*AboutBox());
}

void TForm1::N7Click()
{
    quitting_ = true;
    TimerInd.stop();
    Probe->TimerSwz.stop();
    Engine->Timer1.stop();
    Engine->Timer2.stop();
    if (System->Port) System->Port->Close();
    QCoreApplication::exit(0);
}

void TForm1::ShowMessage(const QString& text)
{
    seams_.Inform(this, text);
}
