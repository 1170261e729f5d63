#pragma once
// "Принтер": the clock of the computer beside the clock of the analyser's printer, and the
// printer's header lines. Its buttons stay disabled until the header and clock jobs are offered.

#include "ui/pages/Page.h"

class QDateTime;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class PrinterPage : public Page {
    Q_OBJECT
public:
    PrinterPage(Station& station, UiSeams& seams);

    // The header lines kept in nastr.set, when there are any.
    void Start();
    // The indication tick while the printer is asked: both clocks.
    void ShowClock(const QDateTime& now);
    // The printer's header after it was read from the printer.
    void ShowHeader();
    void ResetSelection();

    QTableWidget* StringGrid2p = nullptr;
    QPlainTextEdit* Memo1p = nullptr;
    QPushButton *PrinterOpen = nullptr, *PrinterSave = nullptr, *PrinterTime = nullptr,
                *PrinterRead = nullptr, *PrinterWrite = nullptr;
};
