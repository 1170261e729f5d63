#include "ui/pages/DebugPage.h"

#include "station/Station.h"
#include "ui/Accessibility.h"
#include "ui/Widgets.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString DebugHeading = QStringLiteral(
    "DATA[0]\tDATA[1]\tDATA[2]\tDATA[3]\tDATA[4]\tDATA[5]\tMetod\tobj_typ\tres\tnstr\tName");
}

DebugPage::DebugPage(Station& station, UiSeams& seams)
    : Page(QStringLiteral("TabSheetDebug"), station, seams)
{
    auto* outer = new QVBoxLayout(this);
    Panel7 = Named(new QWidget(this), QStringLiteral("Panel7"));
    auto* layout = new QHBoxLayout(Panel7);
    Memo1 = Named(new QPlainTextEdit(Panel7), QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setProperty(ShowsProperty, QStringLiteral("Журнал кадров"));
    layout->addWidget(Memo1, 1);
    auto* side = new QVBoxLayout;
    ListBox1 = Named(new QListWidget(Panel7), QStringLiteral("ListBox1"));
    ListBox1->addItems({QStringLiteral("показания"), QStringLiteral("сигналы"),
                        QStringLiteral("коэффициенты"), QStringLiteral("принтер")});
    ListBox1->setProperty(ShowsProperty, QStringLiteral("Список опроса"));
    // The rows are the exchange modes in their order.
    connect(ListBox1, &QListWidget::itemClicked, this, [this] {
        station_.Engine.SetMode(
            static_cast<PollMode>(ListBox1->currentRow() + static_cast<int>(PollMode::Readings)));
    });
    side->addWidget(ListBox1);
    auto* mechanism =
        Named(new QGroupBox(QStringLiteral("Механизм"), Panel7), QStringLiteral("RadioGroup1"));
    RadioGroup1 = mechanism;
    auto* mechanismLayout = new QVBoxLayout(mechanism);
    auto* group = new QButtonGroup(mechanism);
    for (Mechanism m : {Mechanism::Old, Mechanism::New}) {
        const int id = static_cast<int>(m);
        auto* b = Named(
            new QRadioButton(m == Mechanism::Old ? QStringLiteral("OLD") : QStringLiteral("NEW"),
                             mechanism),
            QStringLiteral("RadioGroup1_%1").arg(id));
        group->addButton(b, id);
        mechanismLayout->addWidget(b);
    }
    connect(group, &QButtonGroup::idClicked, this,
            [this](int id) { station_.Engine.SetMechanism(static_cast<Mechanism>(id)); });
    side->addWidget(mechanism);
    layout->addLayout(side);
    outer->addWidget(Panel7);
}

void DebugPage::Start()
{
    Memo1->setPlainText(DebugHeading);
    ListBox1->setCurrentRow(0);
    const Mechanism m = station_.Settings.Mechanism == 0 ? Mechanism::Old : Mechanism::New;
    if (auto* b = RadioGroup1->findChild<QAbstractButton*>(
            QStringLiteral("RadioGroup1_%1").arg(static_cast<int>(m))))
        b->setChecked(true);
    station_.Engine.SetMechanism(m);
}

void DebugPage::Store(TProgramSettings& settings) const
{
    if (auto* b = RadioGroup1->findChild<QAbstractButton*>(QStringLiteral("RadioGroup1_0")))
        settings.Mechanism = b->isChecked() ? 0 : 1;
}

void DebugPage::SetShown(bool on)
{
    Panel7->setVisible(on);
}
