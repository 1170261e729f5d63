#include "ui/dialogs/NumbersDialog.h"

#include "common/BgrColours.h"
#include "settings/ProgramSettings.h"
#include "ui/Colours.h"
#include "ui/Seams.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void SetTextColour(QLineEdit* edit, uint32_t bgr)
{
    QPalette p = edit->palette();
    p.setColor(QPalette::Text, ToQColor(bgr));
    edit->setPalette(p);
}

} // namespace

TForm4::TForm4(TProgramSettings& settings, const QString& programDir, UiSeams& seams,
               QWidget* parent)
    : QDialog(parent), settings_(settings), programDir_(programDir), seams_(seams)
{
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("Последний выданный номер"));
    auto* layout = new QVBoxLayout(this);

    auto* numbers = new QGridLayout;
    const auto number = [&](QLineEdit*& edit, const QString& name, const QString& caption,
                            int row) {
        edit = Named(new QLineEdit(this), name);
        edit->installEventFilter(this);
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 14);
        auto* label = new QLabel(caption, this);
        label->setBuddy(edit);
        numbers->addWidget(label, row, 0);
        numbers->addWidget(edit, row, 1);
    };
    number(Edit1, QStringLiteral("Edit1"), QStringLiteral("K7"), 0);
    number(Edit4, QStringLiteral("Edit4"), QStringLiteral("Lors"), 1);
    layout->addLayout(numbers);

    CheckBox9 =
        Named(new QCheckBox(QStringLiteral("Общие номера"), this), QStringLiteral("CheckBox9"));
    CheckBox9->setToolTip(
        QStringLiteral("Файл номеров в папке NumGen рядом с папкой программы, общей для "
                       "нескольких рабочих мест"));
    CheckBox1 =
        Named(new QCheckBox(QStringLiteral("Копия в NumGen"), this), QStringLiteral("CheckBox1"));
    CheckBox1->setToolTip(
        QStringLiteral("Копия каждой записи коэффициентов в папке NumGen\\DbKoeff\\M1"));
    layout->addWidget(CheckBox9);
    layout->addWidget(CheckBox1);
    connect(CheckBox9, &QCheckBox::clicked, this, [this] { CheckBox9Click(); });

    auto* buttons = new QHBoxLayout;
    BitBtn1 = MakeButton(QStringLiteral("BitBtn1"), QStringLiteral("ОК"), this);
    BitBtn2 = MakeButton(QStringLiteral("BitBtn2"), QStringLiteral("Отмена"), this);
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm4::Fill(const QString& numberDir, const NumberRecord& record)
{
    numberDir_ = numberDir;
    shown_ = DialogNumbersOf(record);
    entered_.reset();
    CheckBox9->setChecked(settings_.SharedNumbers == 1);
    CheckBox1->setChecked(settings_.CopyToNumGen == 1);
    ShowNumbers();
    Edit1->setFocus();
}

void TForm4::ShowNumbers()
{
    Edit1->setText(QString::number(shown_.K7));
    Edit4->setText(QString::number(shown_.Lors));
    SetTextColour(Edit1, Bgr::Olive);
    SetTextColour(Edit4, Bgr::Olive);
}

void TForm4::CheckBox9Click()
{
    const bool shared = CheckBox9->isChecked();
    settings_.SharedNumbers = shared ? 1 : 0;
    const LoadedNumbers loaded = LoadNumbers(programDir_, shared);
    numberDir_ = loaded.NumberDir;
    shown_ = DialogNumbersOf(loaded.Record);
    ShowNumbers();
}

void TForm4::BitBtn1Click()
{
    const DialogCheck check = CheckDialogNumbers(Edit1->text(), Edit4->text());
    SetTextColour(Edit1, check.K7Colour);
    SetTextColour(Edit4, check.LorsColour);
    if (!check.Numbers) {
        seams_.Inform(this, DialogInputErrorText.toString());
        return;
    }
    entered_ = check.Numbers;
    settings_.CopyToNumGen = CheckBox1->isChecked() ? 1 : 0;
    accept();
}

bool TForm4::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || (watched != Edit1 && watched != Edit4))
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        BitBtn1Click();
        return true;
    }
    if (key == Qt::Key_Escape) {
        // Esc takes back what was typed into this number only; the dialog stays.
        auto* edit = static_cast<QLineEdit*>(watched);
        edit->setText(QString::number(edit == Edit1 ? shown_.K7 : shown_.Lors));
        SetTextColour(edit, Bgr::Olive);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
