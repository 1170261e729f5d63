#include "measure/ViewRules.h"

#include "link/Exchange.h"

UserPageState UserPageChange(int page, bool userView, bool dataRecording, bool graphRecording,
                             PollMode currentMode)
{
    UserPageState s;
    const bool printer = page == PagePrinter;
    s.Panel25gVisible = page == PageReport || page == PageGraph;
    s.Panel26gVisible = page != PageGraph;
    s.Panel2SVisible = !printer;
    s.Panel3SVisible = printer;
    s.ActionsEnabled = !printer;
    s.DiagramRunning = DiagramRuns(page, userView ? View::User : View::Adjustment);
    s.ExchangeMode = currentMode;
    if (dataRecording)
        s.Message = QStringLiteral("Идет запись данных");
    else if (!printer)
        s.ExchangeMode = PollMode::Readings;
    else if (graphRecording)
        s.Message = QStringLiteral("Идет запись графика");
    else
        s.ExchangeMode = PollMode::Printer;
    return s;
}

ViewSwitchResult SwitchView(View from, bool graphRecording, PollMode exchangeMode,
                            bool coefficientPassEnding)
{
    ViewSwitchResult r;
    if (from == View::User) {
        if (graphRecording) {
            r.Message = QStringLiteral("Идет запись графика");
        } else {
            r.Switched = true;
            r.ExchangeMode = PollMode::Signals;
        }
    } else if (exchangeMode == PollMode::Coefficients || coefficientPassEnding) {
        r.Message = QStringLiteral("Идет чтение коэффициентов");
    } else {
        r.Switched = true;
    }
    return r;
}
