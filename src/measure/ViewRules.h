#pragma once
// The two views of the main window and what changing a page of the user view does.

#include "link/Exchange.h"

#include <QString>
#include <optional>

// The two views of the main window.
enum class View { Adjustment = 0, User = 1 };

// Pages of the user view, in their order.
enum UserPage { PageReadings = 0, PageReport = 1, PageGraph = 2, PagePrinter = 3, PageNorms = 4 };

struct UserPageState {
    bool Panel25gVisible = false; // the report/graph buttons
    bool Panel26gVisible = true;  // the reading buttons
    bool Panel2SVisible = true;   // link status
    bool Panel3SVisible = false;  // printer status
    bool ActionsEnabled = true;   // the seven "Действия" entries of the readings
    bool DiagramRunning = false;  // the norm diagram timer
    PollMode ExchangeMode = PollMode::Readings; // to set; unchanged when Message is given
    QString Message;                            // shown instead of changing the exchange mode
};

// The page-change handling of the user view. The exchange cannot leave the readings while data is
// recorded, nor go to the printer while the graph records.
UserPageState UserPageChange(int page, bool userView, bool dataRecording, bool graphRecording,
                             PollMode currentMode);

struct ViewSwitchResult {
    bool Switched = false;
    QString Message;                      // shown instead of switching
    std::optional<PollMode> ExchangeMode; // to set when switching to the adjustment view
};

// The view switch "нал\пол" from the view `from`.
ViewSwitchResult SwitchView(View from, bool graphRecording, PollMode exchangeMode,
                            bool coefficientPassEnding);

// The norm diagram timer runs only on "Нормы" of the user view.
inline bool DiagramRuns(int userPage, View view)
{
    return view == View::User && userPage == PageNorms;
}
