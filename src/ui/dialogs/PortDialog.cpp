/*
 * Lets the user choose how the link picks its serial port: a mode from three radio buttons, one
 * fixed port from a second radio group, and a checkable list of ports to poll whose checks form a
 * bit mask. The caller calls Fill with the settings and a PortMap, which loads the controls and
 * clears the accepted flag. It then runs the dialog and, if PortDialogAccepted is true, calls
 * Store to write the controls back. The port buttons and list items start with bare "COMn" labels;
 * Fill relabels them with the mapped device path.
 */
#include "ui/dialogs/PortDialog.h"

#include "link/ProtocolNames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Builds "COMn", three spaces, then the device path the map gives for port n, or a dash when that
// path is empty; for example, n = 3 with no device gives "COM3   —".
QString PortText(int n, const PortMap& map)
{
    const QString device = map.DevicePath(n);
    return QStringLiteral("COM%1").arg(n) + QStringLiteral("   ") +
           (device.isEmpty() ? QStringLiteral("—") : device);
}
} // namespace

TForm2::TForm2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Выберите порт"));

    auto* modeBox = new QGroupBox(QStringLiteral("Режим"), this);
    modeBox->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2 = new QButtonGroup(this);
    auto* modeLayout = new QVBoxLayout(modeBox);
    // Each mode button gets its index as its id, so Fill can find a button by the integer value of
    // PortChoiceMode and Store can write checkedId straight back.
    const QStringList modes{QStringLiteral("Фиксир."), QStringLiteral("Опрос"),
                            QStringLiteral("Все доступные")};
    for (int i = 0; i < modes.size(); ++i) {
        auto* b = new QRadioButton(modes[i], modeBox);
        b->setObjectName(QStringLiteral("RadioGroup2_%1").arg(i));
        RadioGroup2->addButton(b, i);
        modeLayout->addWidget(b);
    }
    CheckBox5 = new QCheckBox(QStringLiteral("Связь со старта программы"), this);
    CheckBox5->setObjectName(QStringLiteral("CheckBox5"));
    CheckBoxAuto = new QCheckBox(QStringLiteral("  Авто"), this);
    CheckBoxAuto->setObjectName(QStringLiteral("CheckBoxAuto"));
    // The box is never put in a layout and is hidden, but Fill and Store still move PortAuto
    // through its check state.
    CheckBoxAuto->hide();
    modeLayout->addStretch();
    modeLayout->addWidget(CheckBox5);

    auto* fixedBox = new QGroupBox(QStringLiteral("Фиксир."), this);
    fixedBox->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1 = new QButtonGroup(this);
    auto* fixedLayout = new QVBoxLayout(fixedBox);
    // Button id i stands for port i + 1, so Fill subtracts one from FixedPort and Store adds it
    // back; FixedPort 1 checks id 0.
    for (int i = 0; i < Line::Ports::Polled; ++i) {
        auto* b = new QRadioButton(QStringLiteral("COM%1").arg(i + 1), fixedBox);
        b->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        RadioGroup1->addButton(b, i);
        fixedLayout->addWidget(b);
        fixedButtons_ << b;
    }

    auto* pollBox = new QGroupBox(QStringLiteral("Опрос"), this);
    auto* pollLayout = new QVBoxLayout(pollBox);
    CheckListBox2 = new QListWidget(pollBox);
    CheckListBox2->setObjectName(QStringLiteral("CheckListBox2"));
    CheckListBox2->setProperty("shows", QStringLiteral("Порты для опроса"));
    // Row i stands for port i + 1 and for bit i of PortMask, both in Fill and in Store.
    for (int i = 0; i < Line::Ports::Polled; ++i) {
        auto* item = new QListWidgetItem(QStringLiteral("COM%1").arg(i + 1), CheckListBox2);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    pollLayout->addWidget(CheckListBox2);

    auto* ok = new QPushButton(QStringLiteral("ОК"), this);
    ok->setObjectName(QStringLiteral("BitBtn3P"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2P"));
    // "ОК" goes through BitBtn3PClick rather than straight to accept, so the accepted flag is set
    // before the dialog closes.
    connect(ok, &QPushButton::clicked, this, [this] { BitBtn3PClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { BitBtn2PClick(); });

    auto* groups = new QHBoxLayout;
    groups->addWidget(modeBox);
    groups->addWidget(fixedBox);
    groups->addWidget(pollBox, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);
}

void TForm2::Fill(const TProgramSettings& s, const PortMap& map)
{
    // Cleared on each fill, so an "ОК" from an earlier run is not taken for this one.
    portDialogAccepted_ = false;
    // button() returns null for an id with no button, so a mode outside the three or a FixedPort
    // of 0 leaves whatever was checked before.
    if (auto* b = RadioGroup2->button(int(s.PortChoiceMode))) b->setChecked(true);
    if (auto* b = RadioGroup1->button(s.FixedPort - 1)) b->setChecked(true);
    for (int i = 0; i < Line::Ports::Polled; ++i) {
        RadioGroup1->button(i)->setText(PortText(i + 1, map));
        QListWidgetItem* item = CheckListBox2->item(i);
        item->setText(PortText(i + 1, map));
        // Bit i checks row i; for example, PortMask 5 (binary 101) checks COM1 and COM3.
        item->setCheckState((s.PortMask >> i) & 1 ? Qt::Checked : Qt::Unchecked);
    }
    // Only the value 1 checks the box; any other value leaves it unchecked.
    CheckBox5->setChecked(s.StartLinkAtStartup == 1);
    CheckBoxAuto->setChecked(s.PortAuto != 0);
}

void TForm2::Store(TProgramSettings& s) const
{
    s.StartLinkAtStartup = CheckBox5->isChecked() ? 1 : 0;
    // checkedId is -1 while no button in the group is checked; FixedPort and PortChoiceMode then
    // keep their previous values.
    if (RadioGroup1->checkedId() >= 0) s.FixedPort = RadioGroup1->checkedId() + 1;
    if (RadioGroup2->checkedId() >= 0) s.PortChoiceMode = uint32_t(RadioGroup2->checkedId());
    // The mask is rebuilt from zero; for example, with COM2 and COM4 checked it becomes 2 + 8 =
    // 10.
    int mask = 0;
    for (int i = 0; i < Line::Ports::Polled; ++i)
        if (CheckListBox2->item(i)->checkState() == Qt::Checked) mask |= 1 << i;
    s.PortMask = mask;
    s.PortAuto = CheckBoxAuto->isChecked() ? 1 : 0;
}

void TForm2::BitBtn3PClick()
{
    portDialogAccepted_ = true;
    accept();
}

void TForm2::BitBtn2PClick()
{
    // "Отмена" leaves the accepted flag false, as Fill set it.
    reject();
}
