#pragma once
// `TForm2` "Выберите порт": one fixed port, polling the marked ports, or all ports; and whether
// "Связь" is pressed at start. Beside each COM number stands the system device it leads to.

#include "link/PortMap.h"
#include "settings/ProgramSettings.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QListWidget;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // Fills the controls from the settings, the device names from the map; the dialog is not
    // accepted until "ОК" is pressed.
    void Fill(const TProgramSettings& settings, const PortMap& map);
    // "ОК": the dialog's choice into the settings.
    void Store(TProgramSettings& settings) const;

    void BitBtn3PClick(); // "ОК"
    void BitBtn2PClick(); // "Отмена"

    // Whether "ОК" closed the dialog since it was filled.
    bool PortDialogAccepted() const { return portDialogAccepted_; }

private:
    bool portDialogAccepted_ = false;
    QButtonGroup* RadioGroup2;  // "Фиксир.", "Опрос", "Все доступные"
    QButtonGroup* RadioGroup1;  // COM1..COM8, the fixed port
    QListWidget* CheckListBox2; // COM1..COM8 for "Опрос"
    QCheckBox* CheckBox5;       // "Связь со старта программы"
    QCheckBox* CheckBoxAuto;    // "  Авто", hidden
    QList<QWidget*> fixedButtons_;
};
