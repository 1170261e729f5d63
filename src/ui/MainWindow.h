#pragma once
// `TForm1`, the main window: a frame around the pages of its two views (the user view and the
// adjustment view for service engineers). It keeps the program-wide state for the whole run,
// the menus, the status bar, the start-up order, the indication tick that feeds the pages,
// geometry and the close; what the link reports to more than one page arrives here and goes to
// the pages it concerns, the rest goes straight to its page. Handlers keep the names of the
// controls and events they serve; tests call them.

#include "common/MessageSink.h"
#include "measure/Demonstration.h"
#include "station/Station.h"

#include <QMainWindow>
#include <QTimer>
#include <functional>

class AnalysisPage;
class ColourGroup;
class CoefficientPage;
class DataPage;
class DebugPage;
class GraphPage;
class JournalPanel;
class JournalWindow;
class LinkPanel;
class NormsPage;
class NumberPage;
class PrinterPage;
class ProtocolPage;
class QAction;
class QMenu;
class QPushButton;
class QTabWidget;
class ReadingButtons;
class ReadingsPage;
class ReportButtons;
class ReportPage;
class StructurePage;
class TAboutBox;
class TJournalOptionsDlg;
class TPagesDlg;
class TForm2;
class UiSeams;

class TForm1 : public QMainWindow, public MessageSink {
    Q_OBJECT
public:
    TForm1(const QString& programDir, UiSeams& seams, QWidget* parent = nullptr);
    ~TForm1() override;

    Station& Home() { return station_; }
    Demonstration& Demo() { return demo_; }
    TForm2* PortDialog();  // made on first use
    TAboutBox* AboutBox(); // made on first use

    // The station's journal (Journal.cpp): its window and options, made on first use.
    JournalWindow* JournalWin();
    TJournalOptionsDlg* JournalOptionsDlg();
    void JournalClick();        // "Журнал": the window shown and raised
    void JournalImportClick();  // "Импорт в журнал"
    void JournalOptionsClick(); // "Настройки журнала"
    // A protocol of the journal opened into " Отчет ", shown where the view allows.
    void OpenFromJournal(const QStringList& lines);

    // The window's geometry and state as the settings keep them; on a first start the largest
    // 4 : 3 box within three quarters of the work area, centred.
    void FormShow(const QRect& workArea);
    void FormShow(QSize workArea) { FormShow(QRect(QPoint(0, 0), workArea)); }
    bool FormCloseQuery();
    // The end on SIGTERM or SIGINT: asks nothing, saves the state, closes the window. What was
    // not saved goes to `errors`; false then.
    bool EndOnSignal(MessageSink& errors);
    void SwitchViewClick(); // "нал\пол"
    void PageControl2Change();
    void PageControl1Change();
    void Label23ADblClick(); // first half of the hidden gesture
    void Label29ZClick();    // second half: toggles the debug pages
    void Timer5Timer();
    void SetDebugPages(bool on);
    // A jump menu item: in the user view only, shows the page and does what its button does.
    void JumpTo(int page, const std::function<void()>& press);
    // "Оформить": the report's data, then the graph's title from them.
    void FormatReport();
    void OpenHelpDocument(const QString& fileName);
    void ShowAbout();
    void N7Click();       // hidden "Выход": ends at once, nothing saved
    void TimerIndTimer(); // one indication tick of the station

    // The options and the window's colours and proportions (WindowOptions.cpp).
    TPagesDlg* PagesDlg(); // made on first use
    // "Опции": the dialog on its page `page` (`OptionsPage`), or on the page it showed last.
    void OptionsClick(int page);
    void ApplyOptions();    // the options' settings onto the pages and timers, at once
    void Panel10DblClick(); // the stored colours of the adjustment view onto their controls
    void Panel3DblClick();  // the 4 : 3 proportion after a resize
    // The pages of the view shown, its tab row and the button column at the scale of the client
    // area, or as much smaller as each needs to fit (`FirstPageScale`, `SmallerPageScale`).
    void LayOutPages();
    // The page is fitted afresh at the next layout (its controls were shown or hidden).
    static void RefitPage(QWidget* page);
    double PageScaleShown() const { return pageScale_; } // the scale first tried
    void TimerResTimer();
    QSize WorkArea{32767, 32767}; // the desktop's work area, read when the window is shown

    QTimer Timer5;   // disarms the hidden gesture
    QTimer TimerRes; // re-lays out the panels after a resize
    bool DebugGestureArmed = false;

    // What the link reports to the window and to more than one page.
    void IdentityRead(const QString& identity);
    void StatusRead(int fuelType, PumpStatus pumpState);
    void Progress(int percent);
    void CoefficientsRead();
    void PrinterJobDone(PrinterJob job);
    // A job the printer page started: its text in the status bar, the gauge in its colour.
    void PrinterJobStarted(PrinterJob job);
    void ReceiveStopped(ReceiveFault fault);
    void ShowMessage(const QString& text) override; // MessageSink

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The window's parts: tests and the accessibility bus find them by type or name.
    QTabWidget *PageControl2, *PageControl1; // the user view, the adjustment view
    ReadingsPage* Readings;
    ReportPage* Report;
    GraphPage* Graph;
    PrinterPage* Printer;
    NormsPage* Norms;
    DataPage* Data;
    CoefficientPage* Coefficients;
    ProtocolPage* Protocol;
    AnalysisPage* Analysis;
    DebugPage* Debug;
    StructurePage* Structure;
    NumberPage* Number;
    ReadingButtons* Buttons;
    ReportButtons* ReportPanel;
    QWidget* ButtonColumn; // beside the user pages: `Buttons` above `ReportPanel`
    LinkPanel* Link;
    JournalPanel* JournalBar;       // the journal's part of the status bar
    QPushButton* SpeedButtonView;   // "нал\пол"
    ColourGroup* Colours = nullptr; // on "АНАЛИЗ"

    void FormCreate();
    void BuildPages();
    void ConnectLink();
    void BuildMenus();
    void ShowViews();
    void ShowDiagramState();
    void ResetGridSelections();
    void SaveWindowState();

    Station station_;
    UiSeams& seams_;
    Demonstration demo_;
    QMenu* fileM_ = nullptr; // the structure page's menu, with the debug pages
    // The "Действия" entries of the reading buttons, "Насос" and "Ноль" first.
    QList<QAction*> readingActions_;
    TForm2* portDialog_ = nullptr;
    TAboutBox* aboutBox_ = nullptr;
    TPagesDlg* pagesDlg_ = nullptr;
    JournalWindow* journalWindow_ = nullptr;
    TJournalOptionsDlg* journalOptions_ = nullptr;
    // The journal's problems while it opens at the start go into the start's message.
    bool openingJournal_ = false;
    QStringList journalStartProblems_;
    QSize lastSize_; // the size the proportion step last set
    double pageScale_ = 0;
    void BuildColourGroup();
    void StartOptions();
    void ServiceModeChanged();
    QString loadMessage_; // what the start-up has to tell, once the window is there
    bool building_ = true;
    bool shown_ = false;
    bool quitting_ = false;
};
