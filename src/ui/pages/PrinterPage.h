#pragma once
// "Принтер": the analyser's built-in printer. The clock of the computer beside the printer's, the
// header the printer puts on every printout (edited here, kept in "*.set" files, read from and
// written to the printer), the printer's clock set from the computer's, and the printer's address.

#include "link/ExchangeEvents.h"
#include "ui/pages/Page.h"

class QCheckBox;
class QDateTime;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
struct TProgramSettings;

class PrinterPage : public Page {
    Q_OBJECT
public:
    PrinterPage(Station& station, UiSeams& seams);

    // The header lines kept in nastr.set, when there are any, and the printer's address.
    void Start();
    // The indication tick while the printer is asked: both clocks.
    void ShowClock(const QDateTime& now);
    // The printer's header after it was read from the printer.
    void ShowHeader();
    void ResetSelection();
    // The editor's lines as the printer can hold them.
    void FitHeader();

    void BitBtn11pClick(); // "Открыть"
    void BitBtn12pClick(); // "Сохранить"
    void BitBtn13pClick(); // "Стереть"
    void BitBtn14pClick(); // "Время"
    void BitBtn15pClick(); // "Прочитать"
    void BitBtn16pClick(); // "Записать"
    void CheckBox9pClick(bool on);

    // The options' colours of the header and of the clocks.
    void ApplyColours(const TProgramSettings& s);

signals:
    // A printer job was started: the status bar shows its text and the gauge its colour.
    void JobStarted(PrinterJob job);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList Lines() const;

    QTableWidget* StringGrid2p = nullptr;
    QPlainTextEdit* Memo1p = nullptr;
    QPushButton *BitBtn11p, *BitBtn12p, *BitBtn13p, *BitBtn14p, *BitBtn15p, *BitBtn16p;
    QCheckBox* CheckBox9p = nullptr;
};
