#pragma once
// The program-wide state that several pages share, in one home with no widgets: the settings
// record and the state files, the view the user is in, the report record, the graph's and the
// data recording's recorders, the readings, and the link to the analyser (its model, readings
// table, exchange and port probing). The main window keeps one for the whole run and hands pages a
// reference; pages never reach into each other's widgets. What changes is announced: a page
// connects, in its own constructor, to the signals of what it shows.
//
// The indication tick lives here too: on its interval it decides whether the link is alive,
// measures the readings and says what the pages should show of them. So does the station's
// journal (`Register()`), where the pages record what they save, print and issue.

#include "exhaust/NormTable.h"
#include "exhaust/ReportCells.h"
#include "journal/Journal.h"
#include "link/AnalyserLink.h"
#include "measure/Capture.h"
#include "measure/Readings.h"
#include "measure/ViewRules.h"
#include "recording/DataRecording.h"
#include "recording/GraphRecorder.h"
#include "reports/ExhaustReport.h"
#include "reports/SerialNumbers.h"
#include "settings/ProgramFolders.h"
#include "settings/ProgramSettings.h"
#include "settings/StateFiles.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>

// Where the station takes the time from: the system clock, or a test's.
class StationClock {
public:
    virtual ~StationClock() = default;
    virtual QDateTime Now() = 0;
};

class Station : public QObject {
    Q_OBJECT
public:
    explicit Station(const QString& programDir, QObject* parent = nullptr);
    ~Station() override;
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Start-up: the working folders, the settings record, the norms and the text state files.
    // Returns what the user should be told once: fields that were out of range, damaged files
    // that were put aside; empty when all was well.
    QString Load();
    // Close: the settings record, then the changed norms and organisation lines. False when the
    // settings record could not be written; `messages` was told.
    bool Save(MessageSink& messages) const;

    // ---- the records: read by everyone, changed in place by the page that edits them ----
    const ProgramFolders& Folders() const { return folders_; }
    ProgramFolders& Folders() { return folders_; }
    const TProgramSettings& Settings() const { return settings_; }
    TProgramSettings& Settings() { return settings_; }
    bool FirstStart() const { return firstStart_; } // `Load` found no settings file
    const NormTable& Norms() const { return norms_; }
    NormTable& Norms() { return norms_; }
    // The graph options as the settings record holds them.
    GraphSettings GraphOptions() const;

    const QStringList& GasList() const { return gasList_; } // the data recording's gas names
    const QStringList& PrinterHeaderLines() const { return printerHeaderLines_; } // nastr.set
    void SetPrinterHeaderLines(const QStringList& lines) { printerHeaderLines_ = lines; }

    // The exhaust test protocol's record; its organisation lines are those of Zorg_Lite.sto.
    const ExhaustReport& Report() const { return report_; }
    ExhaustReport& Report() { return report_; }
    const ReportCells& Cells() const { return cells_; }
    ReportCells& Cells() { return cells_; }
    bool OrgChanged() const { return orgChanged_; }
    void SetOrgChanged(bool changed) { orgChanged_ = changed; }
    bool ReportUnsaved() const { return reportUnsaved_; }
    void SetReportUnsaved(bool unsaved);
    bool RepeatShown() const { return repeatShown_; } // the repeated analysis is in the report
    void SetRepeatShown(bool shown);

    // ---- the view and the readings ----
    View UserView() const { return userView_; }
    void SetUserView(View view);
    bool COCorrected() const { return coCorrected_; } // the readings show the corrected CO
    void SetCOCorrected(bool corrected);
    bool DisplayHeld() const { return displayHeld_; } // "Стоп": the readings stand still
    void SetDisplayHeld(bool held);
    bool LinkAlive() const { return linkAlive_; } // answers arrived since the last tick
    // The indication tick decides it; a page's test may set it without an analyser.
    void SetLinkAlive(bool alive) { linkAlive_ = alive; }
    bool Demonstration() const { return demonstration_; } // simulated readings, no analyser
    void SetDemonstration(bool on);
    // The readings in the table are from before the link went silent (never in the
    // demonstration).
    bool ReadingsStale() const { return !linkAlive_ && !demonstration_; }
    // The reading fields show values from before the link went silent: they are marked so, and
    // nothing captures them.
    bool ShownStale() const { return shownStale_; }
    // The readings as numbers at the last indication tick.
    const TReadings& CurrentReadings() const { return currentReadings_; }

    // ---- the graph and the data recording: their models, timers, flags and files ----
    // The graph reads its options, the readings, the report record and the clock from here; the
    // data recording the readings and the thermostat's texts.
    GraphRecorder& Graph() { return graph_; }
    const GraphRecorder& Graph() const { return graph_; }
    DataRecorder& Data() { return data_; }
    const DataRecorder& Data() const { return data_; }

    // The model chosen in the number page's list (`ListBox1N`, "   K72" ... "    ---", 0..4; -1
    // none): the self-check's limits follow it. The start-up selects "   K73".
    int ModelItem() const { return modelItem_; }
    void SetModelItem(int item);

    // ---- the link: what the analyser reports, and everything the conversation needs ----
    AnalyserLink& Link() { return link_; }
    const AnalyserLink& Link() const { return link_; }

    // ---- the journal: every protocol saved or printed, every instrument record generated and
    // every serial number issued ----
    Journal& Register() { return journal_; }
    const Journal& Register() const { return journal_; }
    // Opens the journal of the working folder with the options of its Journal.ini, and records
    // what the last run could not write (Journal.spill). `Load` does it; what goes wrong is said
    // through the journal's `Problem`.
    void OpenJournal();
    // New journal options: Journal.ini is written and the journal opened again with them. The
    // system's reason when the file could not be written; the journal then stays as it was.
    QString SetJournalOptions(const JournalOptions& options);
    // At the end: the records the journal could not write are kept in Journal.spill for the next
    // start. What the user is told about them (empty when every record was written), and whether
    // they are lost because the spill file could not be written either.
    struct KeptRecords {
        QString Message;
        bool Lost = false;
    };
    KeptRecords KeepUnwrittenRecords();

    // ---- the indication tick ----
    QTimer& IndicationTimer() { return timerInd_; }
    void SetClock(StationClock* clock) { clock_ = clock; }
    // One tick: the interval for the exchange mode, the link's life, and the readings as the
    // view shows them. The timer calls it; so do tests.
    void IndicationTick();

signals:
    void UserViewChanged(View view);
    void COCorrectedChanged(bool corrected);
    void DisplayHeldChanged(bool held);
    void DemonstrationChanged(bool on);
    void ReportUnsavedChanged(bool unsaved);
    void RepeatShownChanged(bool shown);
    void ModelItemChanged(int item);
    // Every indication tick: the clock, and whether answers arrived since the last one.
    void ClockTicked(const QDateTime& now);
    void LinkAliveShown(bool alive);
    // The printer's clock is due (the printer mode polls it).
    void PrinterClockDue(const QDateTime& now);
    // The readings as the user view shows them, marked stale when the link went silent, and the
    // capture hints that go with them.
    void ReadingsShown(const ReadingFields& texts, bool stale);
    void CaptureHintsShown(const CaptureHints& hints);
    // The signals list is polled: its values are due on the data page.
    void SignalsDue();

private:
    ProgramFolders folders_;
    TProgramSettings settings_;
    bool firstStart_ = false;
    NormTable norms_;
    QStringList gasList_;
    QStringList printerHeaderLines_;

    View userView_ = View::Adjustment;
    bool coCorrected_ = false;
    bool displayHeld_ = false;
    bool linkAlive_ = false;
    bool demonstration_ = false;
    bool shownStale_ = true;

    ExhaustReport report_;
    bool orgChanged_ = false;
    ReportCells cells_;
    bool reportUnsaved_ = false;
    bool repeatShown_ = false;

    int modelItem_ = NumberModel::K73;

    TReadings currentReadings_;
    AnalyserLink link_;

    QTimer timerInd_;
    StationClock* clock_ = nullptr;
    uint64_t answersSeen_ = 0; // the exchange's answer count at the last tick

    GraphRecorder graph_;
    DataRecorder data_;

    Journal journal_;
};
