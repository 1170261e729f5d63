#pragma once
// "ДАННЫЕ": the signal grid and the data recording's choices (rows, columns, date/time/comment,
// interval, one point, the gas-step timer), the clock, and the indication interval of the
// signals. A click on "Интервал записи, с" is the second half of the hidden gesture.

#include "ui/pages/Page.h"

class QCheckBox;
class QComboBox;
class QDateTime;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTableWidget;
struct TProgramSettings;

class DataPage : public Page {
    Q_OBJECT
public:
    DataPage(Station& station, UiSeams& seams);

    // The choices as the settings keep them.
    void Start();
    void Store(TProgramSettings& settings) const;
    void ShowClock(const QDateTime& now);
    // The signals the analyser sent; also tells the exchange which of them to ask for.
    void ShowSignals();
    void ResetSelection();

    QTableWidget* SG1 = nullptr;
    QListWidget *CheckListBox1 = nullptr, *CheckListBox2 = nullptr, *CheckListBox3 = nullptr;
    QComboBox* ComboBox1Z = nullptr;
    QCheckBox* CheckBox3Z = nullptr;
    QSpinBox *SpinEdit11Z = nullptr, *SpinEdit2Ind = nullptr;
    QLineEdit *Edit3Z = nullptr, *Edit6Z = nullptr;
    QLabel* Label29Z = nullptr;

signals:
    void Label29ZClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
