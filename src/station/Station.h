#pragma once
// The program-wide state that several pages share, in one home with no widgets: the settings
// record and the state files, the view the user is in, the report record, the graph and
// recording flags, the readings, and the link to the analyser (its model, readings table,
// exchange and port probing). The main window keeps one for the whole run and hands pages a
// reference; pages never reach into each other's widgets.

#include "exhaust/NormTable.h"
#include "exhaust/ReportCells.h"
#include "link/AnalyserLink.h"
#include "measure/Readings.h"
#include "measure/ViewRules.h"
#include "recording/GraphModel.h"
#include "reports/ExhaustReport.h"
#include "reports/SerialNumbers.h"
#include "settings/ProgramFolders.h"
#include "settings/ProgramSettings.h"
#include "settings/StateFiles.h"

#include <QStringList>

class Station {
public:
    explicit Station(const QString& programDir);
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Start-up: the working folders, the settings record, the norms and the text state files.
    // Returns what the user should be told once: fields that were out of range, damaged files
    // that were put aside; empty when all was well.
    QString Load();
    // Close: the settings record, then the changed norms and organisation lines. False when the
    // settings record could not be written; `messages` was told.
    bool Save(MessageSink& messages) const;

    ProgramFolders Folders;
    TProgramSettings Settings;
    bool FirstStart = false; // `Load` found no settings file: the program's first start here
    NormTable Norms;

    QStringList GasList;            // the data recording's gas names (Zorg_Lite.wyb)
    QStringList PrinterHeaderLines; // nastr.set; empty when there is none

    View UserView = View::Adjustment;
    bool COCorrected = false;   // the readings show the corrected CO
    bool DisplayHeld = false;   // "Стоп": the readings stand still
    bool LinkAlive = false;     // answers arrived since the last indication tick
    bool Demonstration = false; // simulated readings, no analyser
    // The readings in the table are from before the link went silent (never in the
    // demonstration).
    bool ReadingsStale() const { return !LinkAlive && !Demonstration; }
    // The reading fields show values from before the link went silent: they are marked so, and
    // nothing captures them.
    bool ShownStale = true;

    // The exhaust test protocol's record; its organisation lines are those of Zorg_Lite.sto.
    ExhaustReport Report;
    bool OrgChanged = false;
    ReportCells Cells;
    bool ReportUnsaved = false;
    bool RepeatShown = false; // the repeated analysis is part of the report

    // The graph and the data recording.
    bool GraphUnsaved = false;
    bool GraphFrozen = false; // a graph point is shown: its fields keep their values
    bool GraphRecording = false;
    bool DataRecording = false;
    // The graph options as the settings record holds them.
    GraphSettings GraphOptions() const;

    // The model chosen in the number page's list (`ListBox1N`, "   K72" ... "    ---", 0..4; -1
    // none): the self-check's limits follow it. The start-up selects "   K73".
    int ModelItem = NumberModel::K73;

    // The readings as numbers at the last display tick.
    TReadings CurrentReadings;

    // The analyser: what it reports, and everything the conversation with it needs.
    AnalyserLink& Link() { return link_; }
    const AnalyserLink& Link() const { return link_; }

private:
    AnalyserLink link_;
};
