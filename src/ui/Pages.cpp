// The pages of both views, built and wired to each other, to the status bar and to the link:
// what one page or the link reports reaches the pages it concerns. The debug pages and the
// hidden gesture that shows them are here too.
#include "ui/MainWindow.h"

#include "measure/Grids.h"
#include "measure/LinkDisplay.h"
#include "reports/PrinterHeader.h"
#include "ui/Colours.h"
#include "ui/GridWidgets.h"
#include "ui/JournalPanel.h"
#include "ui/LinkPanel.h"
#include "ui/PageScaling.h"
#include "ui/Seams.h"
#include "ui/Widgets.h"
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

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

namespace {

// The adjustment view's pages that only the debug setting shows.
constexpr int DebugPageIndex = 4, StructurePageIndex = 5, NumberPageIndex = 6;

} // namespace

// Builds the user view (PageControl2 with its button column beside it) above the adjustment view
// (PageControl1), with both getting equal stretch in the central layout. It then wires the pages
// to each other, to the status bar and to the link panel.
void TForm1::BuildPages()
{
    Station& s = station_;
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* userArea = Named(new QWidget(central), QStringLiteral("UserArea"));
    auto* userLayout = new QHBoxLayout(userArea);
    userLayout->setContentsMargins(0, 0, 0, 0);
    // The lambdas below compare PageControl2's current index with PageReport, PageGraph and
    // PagePrinter, so the order the tabs are added in here is what those indices refer to.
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
    // The buttons get a callback rather than an index, so they read the tab shown at the moment
    // they ask, not the one shown now.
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
    // Record and Stop reach the graph page whichever tab is shown, unlike the four file buttons
    // above.
    connect(ReportPanel, &ReportButtons::RecordClicked, Graph, &GraphPage::BitBtn7gClick);
    connect(ReportPanel, &ReportButtons::StopClicked, Graph, &GraphPage::BitBtn6gClick);
    connect(&s.Graph(), &GraphRecorder::RecordingChanged, ReportPanel,
            &ReportButtons::ShowGraphRecording);
    connect(Graph, &GraphPage::ReportDataChanged, Report, &ReportPage::Rebuild);
    connect(Graph, &GraphPage::DemonstrationWanted, &demo_, &Demonstration::Start);
    connect(ReportPanel, &ReportButtons::FormatClicked, this, [this] { FormatReport(); });
    connect(Buttons, &ReadingButtons::Captured, Report, &ReportPage::Rebuild);
    connect(Buttons, &ReadingButtons::HoldChanged, this, [this] { ShowDiagramState(); });
    // HandEditRequested is also connected to the protocol page at the end, so one request unlocks
    // both pages, the report first.
    connect(Buttons, &ReadingButtons::HandEditRequested, Report, &ReportPage::AllowHandEditing);
    connect(Report, &ReportPage::RepeatBoxChanged, Buttons, &ReadingButtons::ShowRepeatTicked);
    connect(Report, &ReportPage::ReportRead, &s.Graph(), &GraphRecorder::RefreshTitle);
    // The stretch after the two button groups keeps them packed at the top of the column when the
    // column is taller than they need.
    ButtonColumn = Named(new QWidget(userArea), QStringLiteral("PanelButtons"));
    auto* column = new QVBoxLayout(ButtonColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(Buttons);
    column->addWidget(ReportPanel);
    column->addStretch();
    // Only the tab widget has a stretch factor, so it takes all the spare width and the button
    // column keeps its own width.
    userLayout->addWidget(PageControl2, 1);
    userLayout->addWidget(ButtonColumn);

    // Tabs end up as Data 0, Coefficients 1, Protocol 2, Analysis 3, Debug 4, Structure 5, Number
    // 6. The last three must keep the positions named by DebugPageIndex, StructurePageIndex and
    // NumberPageIndex.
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
    // A callback, so the data page reads the coefficient page's cells each time it asks, not once
    // at build time.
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
    // This uses Link, which is only created further down, so it relies on the signal not arriving
    // before BuildPages has finished.
    connect(Number, &NumberPage::CoefficientPassStarted, this, [this] {
        Analysis->CoefficientPassStarted();
        Link->SetGaugeColour(Bgr::Lime);
    });
    connect(Number, &NumberPage::CoefficientsWanted, this, [this] { CoefficientsRead(); });
    connect(Buttons, &ReadingButtons::SwitchRequested, Number, &NumberPage::SwitchClick);
    // Lets the number page ask whether the user view currently shows the printer tab.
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
        // Runs only after the first proportion step has set a scale, and only while the window has
        // the size that step saw. For example, a window dragged from 800 to 900 wide differs from
        // lastSize_ and waits for the next step, but switching views at an unchanged size lays the
        // pages out at once.
        if (pageScale_ > 0 && size() == lastSize_) LayOutPages();
    };
    OnResized(central, refit);
    // The parent of a tab widget's first page is the widget that holds all its pages, so its
    // resizes are the changes in the room the pages get. Each tab widget already has pages at this
    // point.
    for (QTabWidget* tabs : {PageControl2, PageControl1})
        OnResized(tabs->widget(0)->parentWidget(), refit);
    // Tab changes while building_ is set are ignored, so the change handlers only see tabs the
    // user or later code selects.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this] {
        if (!building_) PageControl2Change();
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (!building_) PageControl1Change();
    });

    QStatusBar* bar = statusBar();
    // The link panel opens the port dialog through this callback when it needs one.
    Link = new LinkPanel(s, seams_, demo_, bar, [this] { return PortDialog(); });
    // While the demonstration runs, the structure page's tree recording is paused.
    connect(&demo_, &Demonstration::RunningChanged, Structure, &StructurePage::PauseTreeRecording);
    Link->AddTo(bar);
    JournalBar = new JournalPanel(s.Register(), bar);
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
    // Each link report is forwarded to a window slot, which passes it on to the pages concerned.
    const AnalyserLink* link = &station_.Link();
    connect(link, &AnalyserLink::IdentityRead, this, &TForm1::IdentityRead);
    connect(link, &AnalyserLink::StatusRead, this, &TForm1::StatusRead);
    connect(link, &AnalyserLink::Progress, this, &TForm1::Progress);
    connect(link, &AnalyserLink::CoefficientsRead, this, &TForm1::CoefficientsRead);
    connect(link, &AnalyserLink::PrinterJobDone, this, &TForm1::PrinterJobDone);
    connect(link, &AnalyserLink::ReceiveStopped, this, &TForm1::ReceiveStopped);
    // The structure and debug pages connect to what they show themselves.
}

void TForm1::ResetGridSelections()
{
    Data->ResetSelection();
    Coefficients->ResetSelection();
    Printer->ResetSelection();
}

// First half of the hidden gesture: a double click on the analysis label arms it, and Timer5
// disarms it when it fires. A new double click restarts the timer.
void TForm1::Label23ADblClick()
{
    DebugGestureArmed = true;
    Timer5.start();
}

void TForm1::Timer5Timer()
{
    DebugGestureArmed = false;
}

// Second half of the gesture: a click on the data label toggles the debug pages, but only while
// armed. The gesture is not disarmed here, so further clicks before Timer5 fires toggle again. For
// example, with the setting at DebugPagesOn, on becomes false, 0xFF0000 is stored and the pages
// are hidden.
void TForm1::Label29ZClick()
{
    if (!DebugGestureArmed) return;
    TProgramSettings& s = station_.Settings();
    const bool on = s.DebugPages != TProgramSettings::DebugPagesOn;
    s.DebugPages = on ? TProgramSettings::DebugPagesOn : 0xFF0000;
    SetDebugPages(on);
}

// The tabs are never removed, only given empty titles, so the tab indices stay fixed whether the
// pages are shown or not. The file menu follows the same setting.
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
    // During building, the layout is left to the steps that run after it.
    if (!building_) LayOutPages();
}

// A new identity renames the window, clears the analysis page's first-refresh mark and refreshes
// the number page.
void TForm1::IdentityRead(const QString& identity)
{
    setWindowTitle(CaptionForIdentity(identity));
    Analysis->ClearFirstRefreshMark();
    Number->BitBtn25NClick();
}

// The status line shows the reflection chosen for this fuel type and pump state pair.
void TForm1::StatusRead(int fuelType, PumpStatus pumpState)
{
    Buttons->ShowStatus(ReflectionFor(fuelType, pumpState));
}

void TForm1::Progress(int percent)
{
    Link->SetGauge(percent);
}

// Reached both from the link and from the number page's CoefficientsWanted. The analysis is
// refreshed last, after the coefficient, protocol and number pages have taken the new
// coefficients.
void TForm1::CoefficientsRead()
{
    Coefficients->ShowCoefficients();
    Protocol->CoefficientPassDone();
    Number->ShowCoefficients();
    Analysis->RefreshAnalysis();
}

// Jobs with no start entry leave the gauge and the printer status as they are.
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
    // Only a header read refreshes the printer page, but every finished job updates the status
    // text.
    if (job == PrinterJob::ReadHeader) Printer->ShowHeader();
    Link->ShowPrinterStatus(PrinterJobText(job));
}

void TForm1::ReceiveStopped(ReceiveFault fault)
{
    ShowMessage(ReceiveFaultText(fault));
}
