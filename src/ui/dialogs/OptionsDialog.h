#pragma once
// `TPagesDlg` "Опции": the display settings of the user view on four pages ("Масштаб", "График",
// "Показания", "Нормы"): the graph's full scales, colours, time window and filling, the intervals
// of the readings and of the norm diagram, the colours of the readings, report and printer
// fields, and the alarm style of the diagram. The controls hold edits until "OK" stores and
// applies them or "Отмена" drops them; "Сдвиг на одну точку" and the alarm style act at once. A
// hidden gesture switches the service mode. The rules are in settings/DisplayOptions.h.

#include "settings/DisplayOptions.h"
#include "ui/ColourSample.h"

#include <QDialog>
#include <QTimer>
#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class Station;
class UiSeams;

class TPagesDlg : public QDialog {
    Q_OBJECT
public:
    TPagesDlg(Station& station, UiSeams& seams, QWidget* parent = nullptr);

    // Every setting into its control, the fill estimate, the gesture disarmed.
    void FormShow();
    // The dialog opens on `page` (`OptionsPage`).
    void ShowPage(int page);
    void OKBtnClick();     // the controls stored and applied, the dialog closed
    void CancelBtnClick(); // closed, the edits dropped
    void Panel2DblClick(); // the stored settings applied again
    void Button24Click();  // "Настройки по умолчанию." into the controls
    void CheckBox1Click(); // "Сдвиг на одну точку", at once
    void RadioGroup2Click(int item); // "Сигнализация превышения", at once
    // `Memo9`: the file size and the time to fill of the graph the fields describe.
    void ShowFillEstimate();
    // A colour button: the sample takes the colour chosen in the picker.
    void ColourButtonClick(QLineEdit* sample, ColourPart part);
    // The hidden gesture: a double click on "Интервал индикации , мсек" or "Цвет указателей" arms
    // it for 3 s; a click on "Всего точек времени" while armed switches the service mode.
    void IntervalLabelDblClick();
    void TotalPointsLabelClick();
    void Timer5Timer();
    // The hidden gesture is armed: a click on "Всего точек времени" switches the service mode.
    bool GestureArmed() const { return gestureArmed_; }

    int RadioGroup2Index() const;
    int RadioGroup3Index() const;

    static constexpr int GestureMs = 3000;

signals:
    // The settings are to be applied to the window: on "OK" and on a double click on the bar.
    void Applied();
    // "Сдвиг на одну точку" was unticked: the graph's next tick moves the view.
    void ShiftByOneCleared();
    void AlarmStyleChanged();
    void ServiceModeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildScalePage();
    QWidget* BuildGraphPage();
    QWidget* BuildReadingsPage();
    QWidget* BuildNormsPage();
    QSpinBox* MakeNumber(int index, QWidget* parent);
    // The number field of a control name ("SpinEdit3"), or none.
    QSpinBox* Number(const char* control) const;
    QPushButton* ColourButton(const QString& name, const QString& caption, QLineEdit* sample,
                              ColourPart part, QWidget* parent);
    void ShowSettings(const TProgramSettings& s);
    void StoreControls(TProgramSettings& s) const;

    Station& station_;
    UiSeams& seams_;
    QButtonGroup *alarm_ = nullptr, *whenFull_ = nullptr;

    QTabWidget* PageControl1 = nullptr;
    std::array<QSpinBox*, 15> SpinEdits{}; // in the order of `OptionNumbers`
    QCheckBox *CheckBox1 = nullptr, *CheckBox3 = nullptr, *CheckBox4 = nullptr;
    QGroupBox *RadioGroup2 = nullptr, *RadioGroup3 = nullptr;
    // Series colours: CO, CH, CO2, O2, n, lambda, NOx, Tмас.
    std::array<QLineEdit*, 8> SeriesSamples{}; // Edit1 ... Edit6, Edit18, Edit19
    QLineEdit *Edit7 = nullptr, *Edit8 = nullptr, *Edit10 = nullptr, *Edit11 = nullptr,
              *Edit12 = nullptr, *Edit14 = nullptr, *Edit15 = nullptr;
    QPlainTextEdit* Memo9 = nullptr;
    QLabel *LabelIntervalP = nullptr, *LabelIntervalN = nullptr, *LabelPointers = nullptr,
           *LabelTotalPoints = nullptr;
    QWidget* Panel2 = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr, *Button24 = nullptr;
    QTimer Timer5{this};
    bool gestureArmed_ = false;
};
