#pragma once
// "ДАННЫЕ": the signal grid, the view of the station's data recording (`DataRecorder`: its
// choices, the buttons that start, pause, continue, stop and append, the comments and gas steps
// with their countdown), the coefficients export and the clock. The recording's file, timer,
// counter and countdown are the recorder's; the page shows them and forwards what the user does.
// A click on "Интервал записи, с" is the second half of the hidden gesture.

#include "common/MessageSink.h"
#include "measure/Grids.h"
#include "recording/DataLines.h"
#include "ui/pages/Page.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDateTime;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class DataRecorder;
struct RecordingControls;
struct TProgramSettings;

class DataPage : public Page, private MessageSink {
    Q_OBJECT
public:
    DataPage(Station& station, UiSeams& seams);
    void ShowAtScale(double scale) override; // the signal grid's columns fitted to their texts

    // The choices as the settings keep them.
    void Start();
    void Store(TProgramSettings& settings) const;
    // The clock fields; also the gas-step countdown, which counts with the readings tick.
    void ShowClock(const QDateTime& now);
    // The signals the analyser sent; also tells the exchange which of them to ask for.
    void ShowSignals();
    void ResetSelection();
    // The program ends: a recording file is closed with every record in it.
    void EndRecording();

    // The coefficient grid as "КОЭФФ." shows it, for the export.
    std::function<GridCells()> CoefficientCells;

    void BitBtn1ZClick();  // " Начать"
    void BitBtn2ZClick();  // " Пауза"
    void BitBtn3ZClick();  // " Продолж"
    void BitBtn4ZClick();  // " Законч."
    void BitBtn14ZClick(); // "Открыть": append to a file
    void BitBtn10ZClick(); // "КОЭФФ.": the coefficients export
    void BitBtn5ZClick();  // "Коммент."
    void ListBox2ZClick(int row);
    void BitBtn5Click(); // "OK": the next gas step
    void ComboBox1ZChange(const QString& text);
    void ApplyPreset(MarkPreset preset); // BitBtn1Y..BitBtn5Y

    RecordMarks Marks() const;
    // The colour group's colours of the grid, the lists and the clock, and the choice colours of
    // the gas list and the comment.
    void ApplyColours(const TProgramSettings& s);

signals:
    void Label29ZClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowMessage(const QString& text) override; // the recording's and the export's failures
    void ShowControls(const RecordingControls& controls);
    void ShowState();
    void SetMarks(const RecordMarks& marks);
    QString DataFolder() const;
    void ShowCountdownColour(bool red);

    QTableWidget* SG1 = nullptr;
    QListWidget *CheckListBox1 = nullptr, *CheckListBox2 = nullptr, *CheckListBox3 = nullptr;
    QComboBox* ComboBox1Z = nullptr;
    QCheckBox* CheckBox3Z = nullptr;
    QSpinBox *SpinEdit11Z = nullptr, *SpinEdit10Z = nullptr;
    QLineEdit *Edit3Z = nullptr, *Edit6Z = nullptr, *Edit14Z = nullptr, *Edit15Z = nullptr,
              *Edit16Z = nullptr;
    QLabel *Label29Z = nullptr, *Label7Z = nullptr;
    QPushButton *BitBtn1Z, *BitBtn2Z, *BitBtn3Z, *BitBtn4Z, *BitBtn14Z, *BitBtn10Z, *BitBtn5Z,
        *BitBtn5;
    QPushButton *BitBtn1Y, *BitBtn2Y, *BitBtn3Y, *BitBtn4Y, *BitBtn5Y;
    QListWidget* ListBox2Z = nullptr;

    DataRecorder& recorder_;
};
