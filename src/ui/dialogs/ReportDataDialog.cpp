/*
 * Edits the vehicle fields, the two decisions and the organisation lines of an ExhaustReport. Fill
 * copies the record into five line edits and two decision lists, and into two organisation edits
 * that it disables. "Изменить" enables those two, and Store copies them back only while they are
 * enabled, reporting this through its result. "ОК" and "Отмена" go straight to accept and reject,
 * so the caller chooses when to call Store. An event filter on every edit and list turns Enter
 * into a move to the next field.
 */
#include "ui/dialogs/ReportDataDialog.h"

#include "ui/Widgets.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Creates a named list holding every entry of DecisionItems. Its height is capped at four rows
// plus both frame edges and 4 px, so a longer list scrolls. For example, a row of 16 px and a
// frame of 1 px give 16 * 4 + 2 + 4 = 70 px.
QListWidget* DecisionList(const QString& name, QWidget* parent)
{
    auto* list = Named(new QListWidget(parent), name);
    for (QStringView item : DecisionItems)
        list->addItem(item.toString());
    list->setMaximumHeight(list->sizeHintForRow(0) * 4 + 2 * list->frameWidth() + 4);
    return list;
}

} // namespace

TForm3::TForm3(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("Оформление данных"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Creates a named edit limited to length characters and watched by this dialog's filter, puts
    // it in the given grid row beside a caption label whose buddy it is, and stores it through the
    // member pointer passed by reference.
    const auto field = [&](QLineEdit*& edit, const QString& name, const QString& caption, int row,
                           int length) {
        edit = Named(new QLineEdit(this), name);
        edit->setMaxLength(length);
        edit->installEventFilter(this);
        auto* label = new QLabel(caption, this);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
    };
    // The five vehicle fields are limited to EntryLength and the two organisation lines to
    // TextLength.
    const int entry = int(ExhaustReport::EntryLength), text = int(ExhaustReport::TextLength);
    // The rows run Edit1, Edit2, Edit6, Edit9, Edit7, which is the same order eventFilter follows
    // on Enter.
    field(Edit1, QStringLiteral("Edit1"), QStringLiteral("№ автомобиля:"), 0, entry);
    field(Edit2, QStringLiteral("Edit2"), QStringLiteral("Владелец:"), 1, entry);
    field(Edit6, QStringLiteral("Edit6"), QStringLiteral("Марка:"), 2, entry);
    field(Edit9, QStringLiteral("Edit9"), QStringLiteral("VIN"), 3, entry);
    field(Edit7, QStringLiteral("Edit7"), QStringLiteral("Дополнительно:"), 4, entry);
    layout->addLayout(grid);

    auto* decisions = new QHBoxLayout;
    ListBox1 = DecisionList(QStringLiteral("ListBox1"), this);
    ListBox2 = DecisionList(QStringLiteral("ListBox2"), this);
    for (auto [list, caption] : {std::pair{ListBox1, QStringLiteral("Решение:")},
                                 std::pair{ListBox2, QStringLiteral("Решение 2:")}}) {
        // The lists are watched too; Enter in either of them is not matched in eventFilter and so
        // moves the focus to "ОК".
        list->installEventFilter(this);
        auto* column = new QVBoxLayout;
        auto* label = new QLabel(caption, this);
        label->setBuddy(list);
        column->addWidget(label);
        column->addWidget(list);
        decisions->addLayout(column);
    }
    layout->addLayout(decisions);

    auto* org = new QGridLayout;
    auto* orgLabel = new QLabel(QStringLiteral("Организация:"), this);
    org->addWidget(orgLabel, 0, 0);
    BitBtnChange = MakeButton(QStringLiteral("BitBtnChange"), QStringLiteral("Изменить"), this);
    org->addWidget(BitBtnChange, 0, 1, Qt::AlignRight);
    // The two organisation edits are reached through pointers to the members so the loop can
    // assign them. Each spans both grid columns under the label and the button, and is at least
    // forty 'M' widths wide.
    for (auto [edit, name, row] : {std::tuple{&Edit3, QStringLiteral("Edit3"), 1},
                                   std::tuple{&Edit8, QStringLiteral("Edit8"), 2}}) {
        *edit = Named(new QLineEdit(this), name);
        (*edit)->setMaxLength(text);
        (*edit)->installEventFilter(this);
        (*edit)->setMinimumWidth((*edit)->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 40);
        org->addWidget(*edit, row, 0, 1, 2);
    }
    // Only the first organisation line gets the label as its buddy; the second is named through
    // its accessible name instead.
    orgLabel->setBuddy(Edit3);
    Edit8->setAccessibleName(QStringLiteral("Организация, вторая строка"));
    layout->addLayout(org);

    auto* buttons = new QHBoxLayout;
    BitBtnOk = MakeButton(QStringLiteral("BitBtnOk"), QStringLiteral("ОК"), this);
    BitBtnCancel = MakeButton(QStringLiteral("BitBtnCancel"), QStringLiteral("Отмена"), this);
    BitBtnOk->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCancel);
    layout->addLayout(buttons);
    connect(BitBtnChange, &QPushButton::clicked, this, [this] { BitBtnChangeClick(); });
    // "ОК" only closes the dialog; nothing is copied into a record until the caller calls Store.
    connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm3::Fill(const ExhaustReport& report)
{
    ListBox1->setCurrentRow(DecisionItem(report.Decision1));
    ListBox2->setCurrentRow(DecisionItem(report.Decision2));
    for (auto [edit, value] : {std::pair{Edit1, &report.VehicleNumber},
                               {Edit2, &report.Owner},
                               {Edit6, &report.Make},
                               {Edit7, &report.Additional},
                               {Edit9, &report.Vin}})
        edit->setText(value->trimmed());
    Edit3->setText(report.OrgLine1);
    Edit8->setText(report.OrgLine2);
    // Locked again on every Fill, so an unlock from an earlier run does not carry over.
    Edit3->setEnabled(false);
    Edit8->setEnabled(false);
    Edit1->setFocus();
}

bool TForm3::Store(ExhaustReport& report) const
{
    report.VehicleNumber = Edit1->text().trimmed();
    report.Owner = Edit2->text().trimmed();
    report.Make = Edit6->text().trimmed();
    report.Vin = Edit9->text().trimmed();
    report.Additional = Edit7->text().trimmed();
    // While the lines are locked, the record keeps its own organisation lines and the edits are
    // ignored.
    const bool unlocked = OrganisationUnlocked();
    if (unlocked) {
        report.OrgLine1 = Edit3->text();
        report.OrgLine2 = Edit8->text();
    }
    report.Decision1 = DecisionOfItem(ListBox1->currentRow());
    report.Decision2 = DecisionOfItem(ListBox2->currentRow());
    // Runs once every field, the decisions included, has been assigned.
    CutToLimits(report);
    return unlocked;
}

bool TForm3::OrganisationUnlocked() const
{
    // Being enabled is the lock state itself: only BitBtnChangeClick enables the edit and only
    // Fill disables it.
    return Edit3->isEnabled();
}

void TForm3::BitBtnChangeClick()
{
    Edit3->setEnabled(true);
    Edit8->setEnabled(true);
    Edit3->setFocus();
}

bool TForm3::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses of Return or Enter are handled here; every other event goes on to QDialog.
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return QDialog::eventFilter(watched, event);
    // Enter moves on instead of closing the dialog from the first field.
    QWidget* next = BitBtnOk;
    // Enter moves Edit1 → Edit2 → Edit6 → Edit9 → Edit7 → "ОК", and Edit3 → Edit8 → "ОК"; Edit7,
    // Edit8 and both lists go to "ОК".
    if (watched == Edit1)
        next = Edit2;
    else if (watched == Edit2)
        next = Edit6;
    else if (watched == Edit6)
        next = Edit9;
    else if (watched == Edit9)
        next = Edit7;
    else if (watched == Edit3)
        next = Edit8;
    next->setFocus();
    // Returning true swallows the key, so it never reaches the dialog's default-button handling.
    return true;
}
