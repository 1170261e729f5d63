#include "ui/MainWindow.h"

#include "common/WorkingFolder.h"
#include "measure/Grids.h"
#include "measure/LinkDisplay.h"
#include "reports/PrinterHeader.h"
#include "settings/WindowState.h"
#include "ui/Accessibility.h"
#include "ui/Colours.h"
#include "ui/GridWidgets.h"
#include "ui/Hints.h"
#include "ui/LinkPanel.h"
#include "ui/PageScaling.h"
#include "ui/Seams.h"
#include "ui/Widgets.h"
#include "ui/dialogs/AboutBox.h"
#include "ui/dialogs/PortDialog.h"
#include "ui/pages/AnalysisPage.h"
#include "ui/pages/CoefficientPage.h"
#include "ui/pages/DataPage.h"
#include "ui/pages/DebugPage.h"
#include "ui/pages/GraphPage.h"
#include "ui/pages/NormsPage.h"
#include "ui/pages/NumberPage.h"
#include "ui/pages/PrinterPage.h"
#include "ui/pages/ProtocolPage.h"
#include "ui/pages/ReadingButtons.h"
#include "ui/pages/ReadingsPage.h"
#include "ui/pages/ReportButtons.h"
#include "ui/pages/ReportPage.h"
#include "ui/pages/StructurePage.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolTip>
#include <exception>

namespace {

const QString Caption = QStringLiteral("Программа связи с газоанализатором.");
// The adjustment view's pages that only the debug setting shows.
constexpr int DebugPageIndex = 4, StructurePageIndex = 5, NumberPageIndex = 6;

} // namespace

TForm1::TForm1(const QString& programDir, UiSeams& seams, QWidget* parent)
    : QMainWindow(parent), station_(programDir), seams_(seams),
      demo_(station_.Link(), [this] { return seams_.Draw(); })
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(Caption);
    // First of all who follow the demonstration: the station's flag, which they may read.
    connect(&demo_, &Demonstration::RunningChanged, &station_, &Station::SetDemonstration);

    station_.SetClock(&seams_);
    // The printer's clock shows while its page is in front.
    connect(&station_, &Station::PrinterClockDue, this, [this](const QDateTime& now) {
        if (PageControl2->currentIndex() == PagePrinter) Printer->ShowClock(now);
    });
    Timer5.setObjectName(QStringLiteral("Timer5"));
    Timer5.setSingleShot(true);
    Timer5.setInterval(5000);
    connect(&Timer5, &QTimer::timeout, this, [this] { Timer5Timer(); });
    TimerRes.setObjectName(QStringLiteral("TimerRes"));
    TimerRes.setSingleShot(true);
    TimerRes.setInterval(10);
    connect(&TimerRes, &QTimer::timeout, this, [this] { TimerResTimer(); });

    BuildPages();
    ConnectLink();
    BuildMenus();
    FormCreate();
    NameControlsOfEveryWindow(this);
    building_ = false;
    station_.IndicationTimer().start();
}

TForm1::~TForm1()
{
    // The link's ticks report to the window; stop them, and the reports, before the controls go.
    station_.IndicationTimer().stop();
    Norms->SetDiagramRunning(false);
    station_.Link().Stop();
    disconnect(&station_.Link(), nullptr, nullptr, nullptr);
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

void TForm1::BuildPages()
{
    Station& s = station_;
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* userArea = Named(new QWidget(central), QStringLiteral("UserArea"));
    auto* userLayout = new QHBoxLayout(userArea);
    userLayout->setContentsMargins(0, 0, 0, 0);
    PageControl2 = Named(new QTabWidget(userArea), QStringLiteral("PageControl2"));
    Readings = new ReadingsPage(s, seams_);
    Report = new ReportPage(s, seams_);
    Graph = new GraphPage(s, seams_);
    Printer = new PrinterPage(s, seams_);
    Norms = new NormsPage(s, seams_);
    PageControl2->addTab(Readings, QStringLiteral("Показания"));
    PageControl2->addTab(Report, QStringLiteral(" Отчет "));
    PageControl2->addTab(Graph, QStringLiteral("График"));
    PageControl2->addTab(Printer, QStringLiteral("Принтер"));
    PageControl2->addTab(Norms, QStringLiteral("Нормы"));
    Buttons = new ReadingButtons(s, seams_, *Readings, *Graph,
                                 [this] { return PageControl2->currentIndex(); });
    ReportPanel = new ReportButtons;
    // The file buttons act on the page shown: the report's text or the graph.
    const auto onPage = [this](void (ReportPage::*report)(), void (GraphPage::*graph)()) {
        return [this, report, graph] {
            if (PageControl2->currentIndex() == PageReport) (Report->*report)();
            if (PageControl2->currentIndex() == PageGraph) (Graph->*graph)();
        };
    };
    connect(ReportPanel, &ReportButtons::SaveClicked, this,
            onPage(&ReportPage::BitBtn1gClick, &GraphPage::BitBtn1gClick));
    connect(ReportPanel, &ReportButtons::OpenClicked, this,
            onPage(&ReportPage::BitBtn2gClick, &GraphPage::BitBtn2gClick));
    connect(ReportPanel, &ReportButtons::ClearClicked, this,
            onPage(&ReportPage::BitBtn3gClick, &GraphPage::BitBtn3gClick));
    connect(ReportPanel, &ReportButtons::PrintClicked, this,
            onPage(&ReportPage::BitBtn4gClick, &GraphPage::BitBtn4gClick));
    connect(ReportPanel, &ReportButtons::RecordClicked, Graph, &GraphPage::BitBtn7gClick);
    connect(ReportPanel, &ReportButtons::StopClicked, Graph, &GraphPage::BitBtn6gClick);
    connect(&s.Graph(), &GraphRecorder::RecordingChanged, ReportPanel,
            &ReportButtons::ShowGraphRecording);
    connect(Graph, &GraphPage::ReportDataChanged, Report, &ReportPage::Rebuild);
    connect(Graph, &GraphPage::DemonstrationWanted, &demo_, &Demonstration::Start);
    connect(ReportPanel, &ReportButtons::FormatClicked, this, [this] { FormatReport(); });
    connect(Buttons, &ReadingButtons::Captured, Report, &ReportPage::Rebuild);
    connect(Buttons, &ReadingButtons::HoldChanged, this, [this] { ShowDiagramState(); });
    connect(Buttons, &ReadingButtons::HandEditRequested, Report, &ReportPage::AllowHandEditing);
    connect(Report, &ReportPage::RepeatBoxChanged, Buttons, &ReadingButtons::ShowRepeatTicked);
    connect(Report, &ReportPage::ReportRead, &s.Graph(), &GraphRecorder::RefreshTitle);
    ButtonColumn = Named(new QWidget(userArea), QStringLiteral("PanelButtons"));
    auto* column = new QVBoxLayout(ButtonColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(Buttons);
    column->addWidget(ReportPanel);
    column->addStretch();
    userLayout->addWidget(PageControl2, 1);
    userLayout->addWidget(ButtonColumn);

    PageControl1 = Named(new QTabWidget(central), QStringLiteral("PageControl1"));
    Data = new DataPage(s, seams_);
    Coefficients = new CoefficientPage(s, seams_);
    Analysis = new AnalysisPage(s, seams_);
    Debug = new DebugPage(s, seams_);
    Structure = new StructurePage(s, seams_);
    Number = new NumberPage(s, seams_);
    PageControl1->addTab(Data, QStringLiteral("ДАННЫЕ"));
    PageControl1->addTab(Coefficients, QStringLiteral("КОЭФФ."));
    Protocol = new ProtocolPage(s, seams_);
    PageControl1->addTab(Protocol, QStringLiteral("ПРОТОКОЛ"));
    PageControl1->addTab(Analysis, QStringLiteral("АНАЛИЗ"));
    BuildColourGroup();
    PageControl1->addTab(Debug, QStringLiteral("Отладка"));
    PageControl1->addTab(Structure, QStringLiteral("Структура"));
    PageControl1->addTab(Number, QStringLiteral(" НОМЕР "));
    connect(Analysis, &AnalysisPage::Label23ADblClicked, this, [this] { Label23ADblClick(); });
    Data->CoefficientCells = [this] { return Coefficients->Cells(); };
    connect(Printer, &PrinterPage::JobStarted, this,
            [this](PrinterJob job) { PrinterJobStarted(job); });
    connect(Data, &DataPage::Label29ZClicked, this, [this] { Label29ZClick(); });
    // The number page: its type, serial number and date head the calibration protocol; its
    // "ГЕНЕРИРОВАТЬ" follows the coefficient passes as the analysis page allows it.
    connect(Number, &NumberPage::TypeComposed, Protocol, &ProtocolPage::SetTypeAndSerial);
    connect(Number, &NumberPage::PickedDateChanged, Protocol, &ProtocolPage::SetPickedDate);
    connect(Number, &NumberPage::ModelChanged, Protocol, &ProtocolPage::BuildCalibrationProtocol);
    connect(Protocol, &ProtocolPage::SerialEntered, Number, &NumberPage::Edit9NEnter);
    connect(Analysis, &AnalysisPage::GenerateEnabledChanged, Number,
            &NumberPage::ShowGenerateEnabled);
    connect(Analysis, &AnalysisPage::RefreshRequested, Number, &NumberPage::BitBtn25NClick);
    connect(Number, &NumberPage::GenerateHeld, Analysis, &AnalysisPage::HoldGenerate);
    connect(Number, &NumberPage::GenerateReleased, Analysis, &AnalysisPage::ReleaseGenerate);
    connect(Number, &NumberPage::CoefficientPassStarted, this, [this] {
        Analysis->CoefficientPassStarted();
        Link->SetGaugeColour(Bgr::Lime);
    });
    connect(Number, &NumberPage::CoefficientsWanted, this, [this] { CoefficientsRead(); });
    connect(Buttons, &ReadingButtons::SwitchRequested, Number, &NumberPage::SwitchClick);
    Number->PrinterPageShown = [this] { return PageControl2->currentIndex() == PagePrinter; };

    layout->addWidget(userArea, 1);
    layout->addWidget(PageControl1, 1);
    setCentralWidget(central);
    // The window's size sets the pages' scale, never the other way round: the pages at the scale
    // of a larger window do not hold it at that size.
    central->setMinimumSize(1, 1);
    // The proportion step lays the pages out; between steps they follow their area when it
    // changes within a window that keeps its size (the other view shown, the button column
    // narrower). While the window is being dragged the next step does it.
    const auto refit = [this] {
        if (pageScale_ > 0 && size() == lastSize_) LayOutPages();
    };
    OnResized(central, refit);
    for (QTabWidget* tabs : {PageControl2, PageControl1})
        OnResized(tabs->widget(0)->parentWidget(), refit);
    connect(PageControl2, &QTabWidget::currentChanged, this, [this] {
        if (!building_) PageControl2Change();
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (!building_) PageControl1Change();
    });

    QStatusBar* bar = statusBar();
    Link = new LinkPanel(s, seams_, demo_, bar, [this] { return PortDialog(); });
    connect(&demo_, &Demonstration::RunningChanged, Structure, &StructurePage::PauseTreeRecording);
    Link->AddTo(bar);
    SpeedButtonView =
        MakeButton(QStringLiteral("SpeedButtonView"), QStringLiteral("нал\\пол"), bar);
    SpeedButtonView->setToolTip(QStringLiteral("наладчик \\ пользователь"));
    connect(SpeedButtonView, &QPushButton::clicked, this, [this] { SwitchViewClick(); });
    bar->addPermanentWidget(SpeedButtonView);

    // The self-check's verdict line, and "EDIT" for the calibration protocol too.
    connect(Analysis, &AnalysisPage::VerdictChanged, Link, &LinkPanel::ShowVerdict);
    connect(Link, &LinkPanel::Label2SClicked, Analysis, &AnalysisPage::Label2SClick);
    connect(Buttons, &ReadingButtons::HandEditRequested, Protocol, &ProtocolPage::AllowHandEditing);
}

// What the link reports to the window, which hands it to the pages it concerns.
void TForm1::ConnectLink()
{
    const AnalyserLink* link = &station_.Link();
    connect(link, &AnalyserLink::IdentityRead, this, &TForm1::IdentityRead);
    connect(link, &AnalyserLink::StatusRead, this, &TForm1::StatusRead);
    connect(link, &AnalyserLink::Progress, this, &TForm1::Progress);
    connect(link, &AnalyserLink::CoefficientsRead, this, &TForm1::CoefficientsRead);
    connect(link, &AnalyserLink::PrinterJobDone, this, &TForm1::PrinterJobDone);
    connect(link, &AnalyserLink::ReceiveStopped, this, &TForm1::ReceiveStopped);
    // The structure and debug pages connect to what they show themselves.
}

// The creation handler: the state, then each page's start-up step, then the link.
void TForm1::FormCreate()
{
    Station& s = station_;
    loadMessage_ = s.Load();

    // Service mode: the view switch, the last view, the debug pages, the service folders.
    const bool service = s.Settings().ServiceMode == TProgramSettings::ServiceModeOn;
    SpeedButtonView->setVisible(service);
    if (service) {
        if (s.Settings().LastViewUser == 0) s.SetUserView(View::User);
        s.Folders().MakeServiceFolders();
    }
    SetDebugPages(service && s.Settings().DebugPages == TProgramSettings::DebugPagesOn);

    // Hints on aqua, at once and for 5 s.
    InstallHintTiming();
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, ToQColor(Bgr::Aqua));
    tips.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(tips);

    Debug->Start();
    Report->Start();
    Protocol->Start();
    Analysis->Start();

    // The saved pages of both views.
    const int adjustmentPage = s.Settings().AdjustmentPage;
    PageControl1->setCurrentIndex(adjustmentPage >= 0 && adjustmentPage < PageControl1->count() &&
                                          PageControl1->isTabVisible(adjustmentPage)
                                      ? adjustmentPage
                                      : 0);
    const int userPage = s.Settings().UserPage;
    PageControl2->setCurrentIndex(userPage >= 0 && userPage < PageControl2->count() ? userPage : 0);

    Data->Start();
    Graph->Start();
    Norms->Start();
    Number->Start();
    Printer->Start();
    Structure->Start();

    SwitchViewClick();
    StartOptions();
    ResetGridSelections();

    // The instrument model and its port.
    s.Link().CreatePort(s.Settings().FixedPort, s.Folders().ProgramDir);

    if (s.Settings().StartLinkAtStartup == 1) Link->BitBtn1SClick();
    s.Link().Start();
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shown_) return;
    shown_ = true;
    const QScreen* s = screen();
    FormShow(s ? s->availableGeometry() : QRect(0, 0, 800, 600));
}

void TForm1::FormShow(const QRect& workArea)
{
    const bool first = station_.FirstStart();
    const WindowGeometry g =
        first ? FirstStartGeometry(workArea.x(), workArea.y(), workArea.width(), workArea.height())
              : GeometryToRestore(SavedGeometry(station_.Settings()), workArea.width(),
                                  workArea.height());
    setWindowState(windowState() & ~Qt::WindowMaximized);
    move(g.Left, g.Top);
    resize(g.Width, g.Height);
    WorkArea = workArea.size();
    lastSize_ = size(); // the proportion step goes on from here
    if (station_.Settings().WindowMaximised && !first)
        setWindowState(windowState() | Qt::WindowMaximized);
    if (!loadMessage_.isEmpty()) {
        const QString text = std::exchange(loadMessage_, QString());
        seams_.Inform(this, text);
    }
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // A burst of resizes is adjusted once: a running timer is not restarted.
    if (!TimerRes.isActive()) TimerRes.start();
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
         {Unsaved{station_.Graph().Unsaved(),
                  QStringLiteral("Текущий график не сохранен.  Сохранить ?"), PageGraph},
          Unsaved{station_.ReportUnsaved(),
                  QStringLiteral("Текущий отчет не сохранен.  Сохранить ?"), PageReport}}) {
        if (!u.flag) continue;
        switch (seams_.Ask(this, u.question)) {
        case UiSeams::Yes:
            station_.SetUserView(View::Adjustment);
            SwitchViewClick();
            PageControl2->setCurrentIndex(u.page);
            PageControl2Change();
            // The page's save: its file dialog, then the recorder's (or the report's) file.
            if (u.page == PageGraph)
                Graph->BitBtn1gClick();
            else
                Report->BitBtn1gClick();
            return false;
        case UiSeams::Cancel:
            return false;
        case UiSeams::No:
            break;
        }
    }
    Data->EndRecording();
    SaveWindowState();
    station_.Save(*this);
    return true;
}

bool TForm1::EndOnSignal(MessageSink& errors)
{
    bool whole = true;
    for (const auto& [unsaved, text] :
         {std::pair{station_.Graph().Unsaved(), QStringLiteral("Текущий график не сохранен.")},
          std::pair{station_.ReportUnsaved(), QStringLiteral("Текущий отчет не сохранен.")}}) {
        if (!unsaved) continue;
        errors.ShowMessage(text);
        whole = false;
    }
    Data->EndRecording();
    SaveWindowState();
    if (!station_.Save(errors)) whole = false;
    quitting_ = true;
    station_.IndicationTimer().stop();
    close();
    return whole;
}

void TForm1::SaveWindowState()
{
    TProgramSettings& s = station_.Settings();
    Debug->Store(s);
    const QRect normal = geometry();
    StoreWindowState(s, isMaximized(), {pos().y(), pos().x(), normal.height(), normal.width()});
    s.AdjustmentPage = PageControl1->currentIndex();
    s.UserPage = PageControl2->currentIndex();
    Data->Store(s);
    s.LastViewUser = station_.UserView() == View::User ? 1 : 0;
}

void TForm1::ResetGridSelections()
{
    Data->ResetSelection();
    Coefficients->ResetSelection();
    Printer->ResetSelection();
}

// ---- views and pages ----

void TForm1::SwitchViewClick()
{
    Station& s = station_;
    const ExchangeState& e = s.Link().State();
    const ViewSwitchResult r =
        SwitchView(s.UserView(), s.Graph().Recording(), e.ExchangeMode, e.CoefficientPassEnding);
    if (!r.Switched) {
        seams_.Inform(this, r.Message);
    } else if (s.UserView() == View::User) {
        s.SetUserView(View::Adjustment);
        if (r.ExchangeMode) s.Link().SetMode(*r.ExchangeMode);
        ShowViews();
        ReportPanel->hide();
        Link->ShowPanels(true, false);
        Link->SetVerdictShown(true);
        Buttons->SetButtonsShown(false);
        // The pump and the zero act in this view too; the captures and the rest wait for the
        // user pages.
        for (QAction* a : readingActions_.first(2))
            a->setEnabled(true);
        ShowDiagramState();
        fileM_->menuAction()->setVisible(s.Settings().DebugPages == TProgramSettings::DebugPagesOn);
    } else {
        s.SetUserView(View::User);
        ShowViews();
        Buttons->SetButtonsShown(true);
        Link->SetVerdictShown(false);
        PageControl2Change();
        fileM_->menuAction()->setVisible(false);
    }
}

void TForm1::ShowViews()
{
    // The user pages and their button column share one area; the adjustment pages another.
    const bool user = station_.UserView() == View::User;
    PageControl2->parentWidget()->setVisible(user);
    PageControl1->setVisible(!user);
}

void TForm1::PageControl2Change()
{
    Station& s = station_;
    const UserPageState p =
        UserPageChange(PageControl2->currentIndex(), s.UserView() == View::User,
                       s.Data().Recording(), s.Graph().Recording(), s.Link().State().ExchangeMode);
    ReportPanel->setVisible(p.Panel25gVisible);
    Buttons->setVisible(p.Panel26gVisible);
    Link->ShowPanels(p.Panel2SVisible, p.Panel3SVisible);
    for (QAction* a : readingActions_)
        a->setEnabled(p.ActionsEnabled);
    ShowDiagramState();
    ResetGridSelections();
    if (!p.Message.isEmpty())
        seams_.Inform(this, p.Message);
    else
        s.Link().SetMode(p.ExchangeMode);
}

void TForm1::ShowDiagramState()
{
    // The diagram runs only while "Нормы" is shown and the readings are not held.
    Norms->SetDiagramRunning(DiagramRuns(PageControl2->currentIndex(), station_.UserView()) &&
                             !station_.DisplayHeld());
}

void TForm1::PageControl1Change()
{
    ResetGridSelections();
}

void TForm1::JumpTo(int page, const std::function<void()>& press)
{
    if (station_.UserView() != View::User) return;
    // A change of page runs the page change through the tab's signal; staying on the page runs it
    // here, so that it runs once either way (and says a running recording once).
    const bool staying = PageControl2->currentIndex() == page;
    PageControl2->setCurrentIndex(page);
    if (staying) PageControl2Change();
    press();
}

void TForm1::FormatReport()
{
    Report->BitBtn9gClick();
    station_.Graph().RefreshTitle();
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
    TProgramSettings& s = station_.Settings();
    const bool on = s.DebugPages != TProgramSettings::DebugPagesOn;
    s.DebugPages = on ? TProgramSettings::DebugPagesOn : 0xFF0000;
    SetDebugPages(on);
}

void TForm1::SetDebugPages(bool on)
{
    Debug->SetShown(on);
    Structure->SetShown(on);
    Number->SetShown(on);
    PageControl1->setTabText(DebugPageIndex, on ? QStringLiteral("Отладка") : QString());
    PageControl1->setTabText(StructurePageIndex, on ? QStringLiteral("Структура") : QString());
    PageControl1->setTabText(NumberPageIndex, on ? QStringLiteral(" НОМЕР ") : QString());
    fileM_->menuAction()->setVisible(on);
    // Their controls shown or hidden: the pages are fitted afresh.
    for (QWidget* page : std::initializer_list<QWidget*>{Debug, Structure, Number})
        RefitPage(page);
    if (!building_) LayOutPages();
}

void TForm1::TimerIndTimer()
{
    station_.IndicationTick();
}

// ---- what the exchange reports ----

void TForm1::IdentityRead(const QString& identity)
{
    setWindowTitle(CaptionForIdentity(identity));
    Analysis->ClearFirstRefreshMark();
    Number->BitBtn25NClick();
}

void TForm1::StatusRead(int fuelType, PumpStatus pumpState)
{
    Buttons->ShowStatus(ReflectionFor(fuelType, pumpState));
}

void TForm1::Progress(int percent)
{
    Link->SetGauge(percent);
}

void TForm1::CoefficientsRead()
{
    Coefficients->ShowCoefficients();
    Protocol->CoefficientPassDone();
    Number->ShowCoefficients();
    Analysis->RefreshAnalysis();
}

void TForm1::PrinterJobStarted(PrinterJob job)
{
    if (const auto start = PrinterJobStartFor(job)) {
        Link->SetGauge(0);
        Link->SetGaugeColour(start->GaugeColour);
        Link->ShowPrinterStatus(start->StatusText);
    }
}

void TForm1::PrinterJobDone(PrinterJob job)
{
    if (job == PrinterJob::ReadHeader) Printer->ShowHeader();
    Link->ShowPrinterStatus(PrinterJobText(job));
}

void TForm1::ReceiveStopped(ReceiveFault fault)
{
    ShowMessage(ReceiveFaultText(fault));
}

void TForm1::ShowMessage(const QString& text)
{
    seams_.Inform(this, text);
}

// ---- help and the hidden exit ----

void TForm1::OpenHelpDocument(const QString& fileName)
{
    QString path = station_.Folders().ProgramDir + fileName;
    if (!QFileInfo::exists(path)) {
        // A working folder apart from the program (--home, the user's data folder) finds the
        // documents that came with the program beside the executable.
        const QString exeDir = QCoreApplication::applicationDirPath();
        for (const QString& dir : {exeDir, InstalledDataDir(exeDir)}) {
            const QString shipped = QDir(dir).filePath(fileName);
            if (!dir.isEmpty() && QFileInfo::exists(shipped)) {
                path = shipped;
                break;
            }
        }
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
    station_.IndicationTimer().stop();
    station_.Link().Stop();
    station_.Link().ClosePort();
    QCoreApplication::exit(0);
}
