/*
 * Shows a read-only note on where the vehicle categories come from, and a list of the six
 * categories. The list's row order matches the Category enum, so enum values serve as row indices
 * and back. A caller first calls FormShow with a norm group to preselect a category, then runs the
 * dialog. After acceptance it reads ChosenGroup to turn the chosen row back into a norm group.
 */
#include "ui/dialogs/CategoriesDialog.h"

#include "ui/Accessibility.h"
#include "ui/Widgets.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm8::TForm8(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm8"));
    setWindowTitle(QStringLiteral("Категории автомобилей "));

    Memo1 = Named(new QPlainTextEdit(this), QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setProperty(ShowsProperty, QStringLiteral("Источник категорий"));
    Memo1->setPlainText(QStringLiteral("  Категории автомобилей по приложению 7 Сводной \n"
                                       "  резолюции о конструкции транспортных средств\n"
                                       "  (СР.3 документ TRANS/SC.1/WP.29/78/Amend.3)"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setFocusPolicy(Qt::NoFocus);
    // Exactly three text lines tall. For example, a line spacing of 16, a frame of 1 and a
    // document margin of 4 give 48 + 2 + 8 + 4 = 62 pixels.
    const QFontMetrics metrics(Memo1->font());
    Memo1->setFixedHeight(metrics.lineSpacing() * 3 + 2 * Memo1->frameWidth() +
                          int(2 * Memo1->document()->documentMargin()) + 4);

    ListBox1 = Named(new QListWidget(this), QStringLiteral("ListBox1"));
    ListBox1->setProperty(ShowsProperty, QStringLiteral("Категория автомобиля"));
    ListBox1->addItems({
        QStringLiteral("   M1-легковые автомобили (не более 8 мест,кроме водителя);"),
        QStringLiteral("   M2-то же,но более 8 мест,кроме водителя (микроавтобусы);"),
        QStringLiteral("   M3-то же,автобусы,в том числе сочлененные;"),
        QStringLiteral("   N1-автомобили полной массой до 3,5 т,для транспортировки грузов;"),
        QStringLiteral("   N2-то же от 3,5 до 12 т;"),
        QStringLiteral("   N3-то же свыше 12 т (в том числе тягачи,спецавтомобили)."),
    });
    // The widest item text plus 32 pixels becomes the minimum width, so no category line is cut
    // off.
    int widest = 0;
    for (int i = 0; i < ListBox1->count(); ++i)
        widest =
            std::max(widest, ListBox1->fontMetrics().horizontalAdvance(ListBox1->item(i)->text()));
    ListBox1->setMinimumWidth(widest + 32);
    // Tall enough to show all six rows without scrolling, taking the first row's height for each
    // of them.
    ListBox1->setFixedHeight(ListBox1->sizeHintForRow(0) * ListBox1->count() +
                             2 * ListBox1->frameWidth() + 4);

    BitBtn1 = MakeButton(QStringLiteral("BitBtn1"), QStringLiteral("ОК"), this);
    BitBtn1->setDefault(true);
    BitBtn2 = MakeButton(QStringLiteral("BitBtn2"), QStringLiteral("Отмена"), this);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addWidget(ListBox1);
    layout->addLayout(buttons);
}

void TForm8::FormShow(int normGroup)
{
    // Set on every showing, so a reused dialog does not still report the Accepted result of its
    // last run.
    setResult(QDialog::Rejected);
    // For example, normGroup 2 selects row 0 (M1), and normGroup 1 or 5 selects row 1 (M2).
    ListBox1->setCurrentRow(normGroup == 0 || normGroup == 2 ? M1 : M2);
    ListBox1->setFocus();
}

int TForm8::ChosenGroup() const
{
    const int chosen = ListBox1->currentRow();
    // currentRow is -1 with no selection. Row 3 (N1) gives 0, and row 4 (N2) gives 1.
    return chosen == M1 || chosen == N1 ? 0 : 1;
}

void TForm8::BitBtn1Click()
{
    accept();
}

void TForm8::BitBtn2Click()
{
    reject();
}
