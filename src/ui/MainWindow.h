#pragma once
// `TForm1`, the main window: it owns the instrument model, the exchange and the port probing for
// the whole run, and shows the readings in two views (the user view and the adjustment view for
// service engineers). Its code is split by subject:
//   MainWindow.cpp   start-up, window geometry, views and pages, menus, help, close
//   Pages.cpp        building the pages and the status bar
//   ReadingsPage.cpp the indication tick: readings, clock, "Связь", grids
//   LinkStatus.cpp   "Связь", the port dialog, what the exchange reports to the window
//   Commands.cpp     pump, zero, fuel type, CO correction, hold, captures
//   DemoMode.cpp     the demonstration
//   LaterPages.cpp   start-up steps of pages that are still to come
// Handlers keep the names of the controls and events they serve; tests call them directly.

#include "common/MessageSink.h"
#include "link/Exchange.h"
#include "link/Probing.h"
#include "measure/Capture.h"
#include "measure/Grids.h"
#include "measure/Readings.h"
#include "measure/ViewRules.h"
#include "reports/NormTable.h"
#include "reports/ReportCells.h"
#include "settings/ProgramFolders.h"
#include "settings/ProgramSettings.h"
#include "settings/StateFiles.h"
#include "settings/WindowState.h"

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTreeView;
class QWidget;
class TAboutBox;
class TForm2;
class UiSeams;

class TForm1 : public QMainWindow, public ExchangeView, public MessageSink {
    Q_OBJECT
public:
    TForm1(const QString& programDir, UiSeams& seams, QWidget* parent = nullptr);
    ~TForm1() override;

    // Dialogs created after the main window by the program entry; made on demand otherwise.
    void SetDialogs(TForm2* portDialog, TAboutBox* aboutBox);
    TForm2* PortDialog();
    TAboutBox* AboutBox();

    // ---- program-wide state ----
    ProgramFolders Folders;
    TProgramSettings Settings;
    NormTable Norms;
    OrgLines Org;
    bool OrgChanged = false;
    QStringList GasList;
    ReportCells Cells;
    bool ReportUnsaved = false;
    int UserView = 0; // 1 user view, 0 adjustment view
    bool COCorrected = false;
    bool DisplayHeld = false;
    bool GraphUnsaved = false;
    bool GraphRecording = false;
    bool DataRecording = false;
    bool GraphPointClicked = false; // the graph page shows the values at a clicked point
    bool CountdownArmed = false;    // the gas-step countdown of the data recording
    bool DebugGestureArmed = false;
    TReadings CurrentReadings;
    QSize WorkArea;

    std::unique_ptr<TESystem> System;
    std::unique_ptr<ExchangeEngine> Engine;
    std::unique_ptr<PortProbe> Probe;

    QTimer TimerInd;  // the readings display
    QTimer TimerDemo; // the demonstration
    QTimer Timer5;    // disarms the hidden gesture
    QTimer TimerRes;  // re-lays out the panels after a resize
    QTimer TimerDia;  // the norm diagram
    QTimer TimerZap;  // data recording
    QTimer Timer3;    // tree recording

    // ---- start, show, close ----
    void FormCreate();
    void FormShow(QSize workArea);
    bool FormCloseQuery();

    // ---- views and pages ----
    void SwitchViewClick(); // "нал\пол"
    void PageControl2Change();
    void PageControl1Change();
    void Label23ADblClick(); // "MAX" on "АНАЛИЗ": arms the hidden gesture
    void Label29ZClick(); // "Интервал записи, с" on "ДАННЫЕ": toggles the debug pages
    void Timer5Timer();
    void SetDebugPages(bool on);
    int UserPageIndex() const;
    // A jump menu item: in the user view only, shows the page and presses the button.
    void JumpTo(int page, QPushButton* button);

    // ---- help ----
    void OpenHelpDocument(const QString& fileName);
    void ShowAbout();
    void N7Click(); // hidden "Выход": ends at once, nothing saved

    // ---- readings display ----
    void TimerIndTimer();

    // ---- link ----
    void BitBtn1SClick();    // "Связь"
    void N11Click();         // "Переключить порт" and a click on the port label
    void N6Click();          // hidden "Подключиться"
    void Jnrkxbnmcz1Click(); // hidden "Отключиться"
    void ShowLinkStatus();

    // ---- commands ----
    void BitBtn23vClick(); // "Насос"
    void BitBtn24vClick(); // "Ноль"
    void BitBtn1vClick();  // fuel type
    void BitBtn17vClick(); // "COкор"
    void BitBtn18vClick(); // "Стоп" / "Старт"
    void BitBtn25vClick(); // "Зап.Nмин"
    void BitBtn26vClick(); // "Зап.Nпов"
    void StoreCaptureInto(int column);

    // ---- demonstration ----
    void DemoClick();
    void TimerDemoTimer();
    bool DemoRunning() const { return TimerDemo.isActive(); }

    // ---- controls (names as the handbook gives them) ----
    QTabWidget* PageControl2 = nullptr;                  // the user view
    QTabWidget* PageControl1 = nullptr;                  // the adjustment view
    std::array<QLineEdit*, ChannelCount> ReadingEdits{}; // Edit8v..Edit15v
    std::array<QLineEdit*, ChannelCount> GraphEdits{};   // Edit1g..Edit8g
    QLabel* LabelCOv = nullptr;
    QLabel* LabelCOg = nullptr;
    QPushButton *BitBtn23v = nullptr, *BitBtn24v = nullptr, *BitBtn1v = nullptr,
                *BitBtn17v = nullptr, *BitBtn18v = nullptr, *BitBtn25v = nullptr,
                *BitBtn26v = nullptr;
    QCheckBox* CheckBox9g = nullptr; // "повторная"
    QWidget *Panel25g = nullptr, *Panel26g = nullptr, *Panel2S = nullptr, *Panel3S = nullptr;
    QWidget *Panel4 = nullptr, *Panel6 = nullptr, *Panel7 = nullptr;
    QLabel *Label1S = nullptr, *Label2S = nullptr, *Label3S = nullptr;
    QPushButton* BitBtn1S = nullptr; // "Связь"
    QProgressBar* Gauge1S = nullptr;
    QPushButton* SpeedButtonView = nullptr; // "нал\пол"
    QTableWidget *SG1 = nullptr, *SG2 = nullptr, *StringGrid2p = nullptr, *StringGrid5n = nullptr,
                 *StringGrid1 = nullptr;
    QPlainTextEdit *Memo1p = nullptr, *Memo1 = nullptr, *Memo1N = nullptr;
    QLineEdit *Edit3Z = nullptr, *Edit6Z = nullptr;
    QListWidget *CheckListBox1 = nullptr, *CheckListBox2 = nullptr, *CheckListBox3 = nullptr,
                *ListBox1 = nullptr;
    QComboBox* ComboBox1Z = nullptr;
    QSpinBox *SpinEdit2Ind = nullptr, *SpinEdit11Z = nullptr;
    QCheckBox* CheckBox3Z = nullptr;
    QLabel *Label29Z = nullptr, *Label23A = nullptr, *Label1 = nullptr;
    QWidget* RadioGroup1 = nullptr; // "Механизм"
    QTreeView* TreeView1 = nullptr;
    // Buttons of the report/graph panel and the printer page that the jump menu items press.
    QPushButton *ReportOpen = nullptr, *ReportFormat = nullptr, *ReportSave = nullptr,
                *ReportPrint = nullptr, *ReportClear = nullptr;
    QPushButton *PrinterOpen = nullptr, *PrinterSave = nullptr, *PrinterTime = nullptr,
                *PrinterRead = nullptr, *PrinterWrite = nullptr;

    QMenu *MenuFile = nullptr, *MenuActions = nullptr, *MenuHelp = nullptr, *FileM = nullptr,
          *ActionsM = nullptr;
    // The seven "Действия" entries of the readings, in the order of the buttons above.
    QAction *ActPump = nullptr, *ActZero = nullptr, *ActCaptureMin = nullptr,
            *ActCaptureRaised = nullptr, *ActFuel = nullptr, *ActCOCorrected = nullptr,
            *ActHold = nullptr;

    // ExchangeView
    void SetCaption(const QString& caption) override;
    void ReflectStatus(const StatusReflection& status) override;
    void SetGauge(int percent) override;
    void SetIndicationInterval(int ms) override;
    void ShowPrinterStatus(const QString& text) override;
    void ShowMessage(const QString& text) override; // also MessageSink

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPages();
    QWidget* BuildReadingsPage();
    QWidget* BuildReportPage();
    QWidget* BuildGraphPage();
    QWidget* BuildPrinterPage();
    QWidget* BuildNormsPage();
    QWidget* BuildDataPage();
    QWidget* BuildCoefficientPage();
    QWidget* BuildProtocolPage();
    QWidget* BuildAnalysisPage();
    QWidget* BuildDebugPage();
    QWidget* BuildStructurePage();
    QWidget* BuildNumberPage();
    QWidget* BuildReadingButtons();
    QWidget* BuildReportButtons();
    void BuildStatusBar();
    void BuildMenus();
    void WriteGridHeadings();
    void ResetGridSelections();
    void ApplyUserPageState();
    void ShowViews();
    void SetLabelColour(QWidget* w, uint32_t bgr);
    ReadingFields FieldTexts(const std::array<QLineEdit*, ChannelCount>& edits) const;
    void SaveWindowState();
    void RestoreCheckLists();
    void StoreCheckLists();

    // Start-up steps of pages that are still to come; each does nothing yet.
    void ApplyChartSettings();
    void ApplyWindowColours();
    void RestoreAnalysisColours();
    void ApplyOptions();
    void ClearAndBuildReport();
    void LoadNumberFile();
    void BuildCalibrationPages();
    void LoadAnalysisLimits();
    void ShowGraphChannels();
    void SelectInstrumentType();
    void RestoreCalibrationPickers();
    void RefreshNormsDisplay();
    void RefreshAnalysis();
    void RunGasCountdown();
    void RebuildGraphTitle();
    void ShowOptions();

    UiSeams& seams_;
    TForm2* portDialog_ = nullptr;
    TAboutBox* aboutBox_ = nullptr;
    bool building_ = true;
    bool shown_ = false;
    bool quitting_ = false;
    bool timer3WasActive_ = false;
    uint32_t verdictColour_ = 0;
};
