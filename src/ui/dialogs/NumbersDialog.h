#pragma once
// `TForm4` "Последний выданный номер": the last issued numbers of the two series, to be set by
// hand, and the two switches of the number file: "Общие номера" (the file in the NumGen folder
// that several workplaces share) and "Копия в NumGen" (a copy of every calibration record there).
// Enter in a number presses "ОК"; Esc puts the number shown back.

#include "reports/SerialNumbers.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class UiSeams;
struct TProgramSettings;

class TForm4 : public QDialog {
    Q_OBJECT
public:
    // The switches act on `settings` at once; the folder of the shared file is found from
    // `programDir`.
    TForm4(TProgramSettings& settings, const QString& programDir, UiSeams& seams,
           QWidget* parent = nullptr);

    // The numbers of the file in `numberDir` (read as `record`), the switches as the settings say.
    void Fill(const QString& numberDir, const NumberRecord& record);

    void CheckBox9Click(); // "Общие номера": stored at once, the numbers of that folder shown
    void BitBtn1Click(); // "ОК"

    // Where the numbers shown come from, and what they were when shown.
    const QString& NumberDir() const { return numberDir_; }
    const DialogNumbers& Shown() const { return shown_; }
    // What "ОК" accepted; nothing after "Отмена".
    const std::optional<DialogNumbers>& Entered() const { return entered_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCheckBox *CheckBox9, *CheckBox1;
    QLineEdit *Edit1, *Edit4; // "K7", "Lors"
    QPushButton *BitBtn1, *BitBtn2;

    void ShowNumbers();

    TProgramSettings& settings_;
    QString programDir_;
    UiSeams& seams_;
    QString numberDir_;
    DialogNumbers shown_;
    std::optional<DialogNumbers> entered_;
};
