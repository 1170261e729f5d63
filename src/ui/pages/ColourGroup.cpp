/*
 * Sets the font and background colours of the display areas and the slow indication interval. Each
 * sample edit shows its colour pair, and its "ШРИФТ" and "ФОН" buttons open a chooser on that
 * sample. "ОК" copies every sample's colours and the interval into the station's settings, then
 * emits ColoursStored. "Отмена" shows the stored settings again, and "По умолч." shows the
 * defaults, which are stored only by a later "ОК". Samples other than " выбор" map by index i to
 * AnalysisColours[2i] and [2i + 1], while " выбор" uses two fields of its own.
 */
#include "ui/pages/ColourGroup.h"

#include "settings/DisplayOptions.h"
#include "station/Station.h"
#include "ui/Seams.h"
#include "ui/Widgets.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Number only builds widget names; it is not the array index, since 9 comes before 8 in the table.
struct SampleControl {
    int Number; // EditNC, ButtonNF, ButtonNB
    const char *Text, *Shows;
};
// In the order of the settings' pairs.
constexpr SampleControl SampleControls[ColourGroup::Samples] = {
    {1, "данные", "Цвет таблицы сигналов"},
    {2, " отмет.", "Цвет списков отметок"},
    {3, "коэфф.", "Цвет таблицы коэффициентов"},
    {4, " время", "Цвет поля времени"},
    {5, "  дата", "Цвет поля даты"},
    {6, "таб.коэ.", "Цвет таблицы коэффициентов прибора"},
    {7, "  прот.", "Цвет протокола"},
    {9, " отлад.", "Цвет журнала отладки"},
    {8, " выбор", "Цвет списка газов и комментария"},
};
// ChoiceSample is the array index of " выбор" (the ninth entry), not its Number, which is 8.
constexpr int ChoiceSample = 8; // " выбор", kept apart from the others

} // namespace

ColourGroup::ColourGroup(Station& station, UiSeams& seams, QWidget* parent)
    : Page(QStringLiteral("PanelColours"), station, seams, parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* box = Named(new QGroupBox(QStringLiteral("  Цвет  "), this), QStringLiteral("GroupBoxC"));
    auto* boxLayout = new QVBoxLayout(box);
    auto* grid = new QGridLayout;
    for (int i = 0; i < Samples; ++i) {
        const SampleControl& c = SampleControls[i];
        QLineEdit* sample =
            MakeColourSample(QStringLiteral("Edit%1C").arg(c.Number), QString::fromUtf8(c.Text),
                             QString::fromUtf8(c.Shows), box);
        // The minimum width fits the longest caption, "таб.коэ.", plus two 'M' widths.
        sample->setMinimumWidth(
            sample->fontMetrics().horizontalAdvance(QStringLiteral("таб.коэ.MM")));
        // "коэфф." has its "ФОН" under a name of its own.
        const QString back =
            c.Number == 3 ? QStringLiteral("Button12") : QStringLiteral("Button%1B").arg(c.Number);
        FontButtons[size_t(i)] =
            MakeButton(QStringLiteral("Button%1F").arg(c.Number), QStringLiteral("ШРИФТ"), box);
        BackButtons[size_t(i)] = MakeButton(back, QStringLiteral("ФОН"), box);
        // The lambdas capture the array index i, not Number, so the chooser works on the matching
        // entry of Edits.
        connect(FontButtons[size_t(i)], &QPushButton::clicked, this,
                [this, i] { ColourButtonClick(i, ColourPart::Font); });
        connect(BackButtons[size_t(i)], &QPushButton::clicked, this,
                [this, i] { ColourButtonClick(i, ColourPart::Back); });
        Edits[size_t(i)] = sample;
        // Three samples to a row, each with its two buttons.
        const int row = i / 3, col = (i % 3) * 3;
        grid->addWidget(sample, row, col);
        grid->addWidget(FontButtons[size_t(i)], row, col + 1);
        grid->addWidget(BackButtons[size_t(i)], row, col + 2);
    }
    boxLayout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    BitBtn3C = MakeButton(QStringLiteral("BitBtn3C"), QStringLiteral("ОК"), box);
    BitBtn2C = MakeButton(QStringLiteral("BitBtn2C"), QStringLiteral("Отмена"), box);
    BitBtn1C = MakeButton(QStringLiteral("BitBtn1C"), QStringLiteral("По умолч."), box);
    for (QPushButton* b : {BitBtn3C, BitBtn2C, BitBtn1C})
        buttons->addWidget(b);
    buttons->addStretch();
    boxLayout->addLayout(buttons);
    layout->addWidget(box);

    auto* interval = Named(new QGroupBox(QStringLiteral("  Интервал индикации,  мс.  "), this),
                           QStringLiteral("GroupBoxInd"));
    auto* intervalLayout = new QFormLayout(interval);
    SpinEdit2Ind = Named(new QSpinBox(interval), QStringLiteral("SpinEdit2Ind"));
    // The interval runs from 100 to 5000 ms in steps of 100.
    SpinEdit2Ind->setRange(100, 5000);
    SpinEdit2Ind->setSingleStep(100);
    SpinEdit2Ind->installEventFilter(this);
    auto* dataLabel = new QLabel(QStringLiteral("Данные"), interval);
    dataLabel->setBuddy(SpinEdit2Ind);
    intervalLayout->addRow(dataLabel, SpinEdit2Ind);
    layout->addWidget(interval, 0, Qt::AlignTop);
    layout->addStretch();

    connect(BitBtn3C, &QPushButton::clicked, this, [this] { BitBtn3CClick(); });
    connect(BitBtn2C, &QPushButton::clicked, this, [this] { BitBtn2CClick(); });
    connect(BitBtn1C, &QPushButton::clicked, this, [this] { BitBtn1CClick(); });
}

void ColourGroup::ShowColours(const TProgramSettings& s)
{
    for (int i = 0; i < Samples; ++i) {
        // Index i maps to a pair in AnalysisColours; for example, i = 2 uses AnalysisColours[4]
        // and [5].
        if (i == ChoiceSample)
            SetSampleColours(Edits[size_t(i)], s.ChoiceFontColour, s.ChoiceBackColour);
        else
            SetSampleColours(Edits[size_t(i)], s.AnalysisColours[2 * i],
                             s.AnalysisColours[2 * i + 1]);
    }
    SpinEdit2Ind->setValue(s.IndIntervalSlow);
}

void ColourGroup::BitBtn3CClick()
{
    TProgramSettings& s = station_.Settings();
    for (int i = 0; i < Samples; ++i) {
        // The colours are read back from the sample, so they are whatever the chooser or
        // ShowColours last set on it.
        const uint32_t font = SampleColour(Edits[size_t(i)], ColourPart::Font);
        const uint32_t back = SampleColour(Edits[size_t(i)], ColourPart::Back);
        if (i == ChoiceSample) {
            s.ChoiceFontColour = font;
            s.ChoiceBackColour = back;
        } else {
            s.AnalysisColours[2 * i] = font;
            s.AnalysisColours[2 * i + 1] = back;
        }
    }
    SpinEdit2Ind->interpretText(); // what is still being typed counts
    s.IndIntervalSlow = SpinEdit2Ind->value();
    // The signal comes after the settings are written, so receivers see the new values.
    emit ColoursStored();
}

void ColourGroup::BitBtn2CClick()
{
    ShowColours(station_.Settings());
}

void ColourGroup::BitBtn1CClick()
{
    // Anything but Yes leaves the shown colours unchanged.
    if (seams_.Ask(this, QStringLiteral("Вы действительно хотите восстановить значения по "
                                        "умолчанию ?")) != UiSeams::Yes)
        return;
    // Defaults are loaded into a copy, so the station's settings stay unchanged until "ОК" stores
    // what is shown.
    TProgramSettings defaults = station_.Settings();
    LoadAnalysisColourDefaults(defaults);
    ShowColours(defaults);
}

void ColourGroup::ColourButtonClick(int sample, ColourPart part)
{
    ChooseSampleColour(seams_, this, Edits[size_t(sample)], part);
}

bool ColourGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SpinEdit2Ind && event->type() == QEvent::KeyRelease) {
        // Keys that would leave the interval empty or signed bring it to its minimum.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (KeyResetsToMinimum(key->key(), key->modifiers() & Qt::KeypadModifier)) {
            SpinEdit2Ind->setValue(SpinEdit2Ind->minimum());
            // Selecting all the text lets the next digit typed replace the minimum.
            SpinEdit2Ind->selectAll();
        }
    }
    // The key release is always passed on to Page::eventFilter, whether or not the value was
    // reset.
    return Page::eventFilter(watched, event);
}
