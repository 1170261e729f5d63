#include "ui/MainWindow.h"

#include "settings/WindowState.h"
#include "ui/Accessibility.h"
#include "ui/Colours.h"
#include "ui/Hints.h"
#include "ui/JournalPanel.h"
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
    // What goes wrong while the journal opens at the start is said with the start's message;
    // later the status bar says it (`JournalPanel`).
    connect(&station_.Register(), &Journal::Problem, this, [this](const QString& message) {
        if (openingJournal_) journalStartProblems_ << message;
    });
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

// The creation handler: the state, then each page's start-up step, then the link.
void TForm1::FormCreate()
{
    Station& s = station_;
    openingJournal_ = true;
    loadMessage_ = s.Load();
    openingJournal_ = false;
    if (!journalStartProblems_.isEmpty()) {
        if (!loadMessage_.isEmpty()) journalStartProblems_.prepend(loadMessage_);
        loadMessage_ = journalStartProblems_.join(QLatin1Char('\n'));
        journalStartProblems_.clear();
    }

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
    if (const Station::KeptRecords kept = station_.KeepUnwrittenRecords(); !kept.Message.isEmpty())
        seams_.Inform(this, kept.Message);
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
    if (const Station::KeptRecords kept = station_.KeepUnwrittenRecords();
        !kept.Message.isEmpty()) {
        errors.ShowMessage(kept.Message);
        if (kept.Lost) whole = false;
    }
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

void TForm1::TimerIndTimer()
{
    station_.IndicationTick();
}

void TForm1::ShowMessage(const QString& text)
{
    seams_.Inform(this, text);
}

// ---- the hidden exit ----

void TForm1::N7Click()
{
    quitting_ = true;
    station_.IndicationTimer().stop();
    station_.Link().Stop();
    station_.Link().ClosePort();
    QCoreApplication::exit(0);
}
