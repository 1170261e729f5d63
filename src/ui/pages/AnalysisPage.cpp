/*
 * Shows the self-check limits for editing and drives the verdict line and the "ГЕНЕРИРОВАТЬ"
 * state. There is one spin box per entry of AnalysisLimitFields, each showing a value held by an
 * AnalysisLimitsEditor. User edits go to the editor, and the three buttons change, save or revert
 * against the station's settings. Each button is followed by ShowLimits, which resyncs the values,
 * the read-only state and the button enables. RefreshAnalysis and the Generate methods update a
 * GenerateGate and emit its enabled state after each step. The showing_ flag tells the page's own
 * setValue calls apart from user edits.
 */
#include "ui/pages/AnalysisPage.h"

#include "station/Station.h"
#include "ui/Widgets.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

AnalysisPage::AnalysisPage(Station& station, UiSeams& seams)
    : Page(QStringLiteral("TabSheetAnalysis"), station, seams),
      editor_(station.Settings().AnalysisLimits)
{
    auto* layout = new QVBoxLayout(this);
    auto* box = Named(new QGroupBox(QStringLiteral(" Настройки анализа "), this),
                      QStringLiteral("GroupBox1A"));
    auto* boxLayout = new QVBoxLayout(box);
    auto* groups = new QHBoxLayout;

    // One group per limit set; each row a quantity with its MIN and MAX.
    struct Group {
        QGroupBox* Box;
        QGridLayout* Grid;
        int Row = 1;
    };
    // Builds a group with its MIN and MAX headings. Only the K71/K72 group passes maxLabel, so
    // Label23A ends up as that group's "MAX" heading.
    const auto makeGroup = [box](const QString& name, const QString& caption, const QString& min,
                                 const QString& max, QLabel** maxLabel) {
        auto* g = Named(new QGroupBox(caption, box), name);
        auto* grid = new QGridLayout(g);
        grid->addWidget(Named(new QLabel(QStringLiteral("MIN"), g), min), 0, 1, Qt::AlignHCenter);
        auto* maxText = Named(new QLabel(QStringLiteral("MAX"), g), max);
        grid->addWidget(maxText, 0, 2, Qt::AlignHCenter);
        if (maxLabel) *maxLabel = maxText;
        grid->setColumnStretch(3, 1);
        return Group{g, grid};
    };
    Group k7 = makeGroup(QStringLiteral("GroupBox2A"), QStringLiteral(" K71, K72 "),
                         QStringLiteral("Label22A"), QStringLiteral("Label23A"), &Label23A);
    Group lorso = makeGroup(QStringLiteral("GroupBox3A"), QStringLiteral(" Lorso"),
                            QStringLiteral("Label24A"), QStringLiteral("Label25A"), nullptr);
    // Label23A is set inside the makeGroup call above, so the filter can only be installed after
    // that call.
    Label23A->installEventFilter(this);

    // A MIN field puts its label and spin on the current row without moving on; the MAX field puts
    // its spin in column 2 and moves to the next row. A MIN field must therefore come just before
    // its MAX field in the same group. The label names come from f / 2: f = 0 or 1 gives Label26A,
    // and f = 2 gives Label27A.
    for (int f = 0; f < AnalysisLimit::Count; ++f) {
        const AnalysisLimitField& field = AnalysisLimitFields[f];
        Group& g = field.Lorso ? lorso : k7;
        auto* spin = Named(new QSpinBox(g.Box), field.SpinEdit.toString());
        // No range of their own: whatever a whole number can hold.
        spin->setRange(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        spin->setSingleStep(field.Step);
        spin->setMinimumWidth(90);
        spin->setAccessibleName(g.Box->title().trimmed() + u' ' + field.Label.trimmed().toString() +
                                (field.Max ? QStringLiteral(", MAX") : QStringLiteral(", MIN")));
        // valueChanged also fires on the page's own setValue calls, which is why SpinEditChanged
        // checks showing_ first.
        connect(spin, &QSpinBox::valueChanged, this,
                [this, f](int value) { SpinEditChanged(f, value); });
        SpinEdits[f] = spin;
        if (!field.Max) {
            auto* label = Named(new QLabel(field.Label.toString(), g.Box),
                                QStringLiteral("Label%1A").arg(26 + f / 2));
            label->setBuddy(spin);
            g.Grid->addWidget(label, g.Row, 0);
            g.Grid->addWidget(spin, g.Row, 1);
        } else {
            g.Grid->addWidget(spin, g.Row++, 2);
        }
    }
    groups->addWidget(k7.Box, 0, Qt::AlignTop);
    groups->addWidget(lorso.Box, 0, Qt::AlignTop);
    groups->addStretch();
    boxLayout->addLayout(groups);

    auto* buttons = new QHBoxLayout;
    BitBtn1A = MakeButton(QStringLiteral("BitBtn1A"), QStringLiteral("Изменить"), box);
    BitBtn2A = MakeButton(QStringLiteral("BitBtn2A"), QStringLiteral("Сохранить"), box);
    BitBtn3A = MakeButton(QStringLiteral("BitBtn3A"), QStringLiteral("Вернуть"), box);
    connect(BitBtn1A, &QPushButton::clicked, this, [this] { BitBtn1AClick(); });
    connect(BitBtn2A, &QPushButton::clicked, this, [this] { BitBtn2AClick(); });
    connect(BitBtn3A, &QPushButton::clicked, this, [this] { BitBtn3AClick(); });
    for (QPushButton* b : {BitBtn1A, BitBtn2A, BitBtn3A})
        buttons->addWidget(b);
    buttons->addStretch();
    boxLayout->addLayout(buttons);

    layout->addWidget(box, 0, Qt::AlignTop);
    layout->addStretch();

    Timer7.setObjectName(QStringLiteral("Timer7"));
    Timer7.setSingleShot(true);
    Timer7.setInterval(GenerateGate::Timer7Interval);
    connect(&Timer7, &QTimer::timeout, this, [this] { Timer7Timer(); });

    // The first display comes from the editor as it was built from the stored limits.
    ShowLimits();
}

void AnalysisPage::Start()
{
    // Start reverts to the stored limits, so any unsaved edits are dropped.
    editor_.Revert(station_.Settings().AnalysisLimits);
    ShowLimits();
}

void AnalysisPage::PlaceUnderLimits(QWidget* panel)
{
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->insertWidget(std::max(0, box->count() - 1), panel);
}

void AnalysisPage::ShowLimits()
{
    // showing_ is held true around the setValue calls, so SpinEditChanged ignores the signals they
    // raise.
    showing_ = true;
    for (int f = 0; f < AnalysisLimit::Count; ++f)
        SpinEdits[f]->setValue(editor_.Shown()[AnalysisLimitFields[f].Index]);
    showing_ = false;
    // The read-only state and the "Сохранить" and "Вернуть" enables are taken from the editor's
    // state after each change, save or revert.
    const AnalysisLimitsControls c = editor_.Controls();
    for (QSpinBox* spin : SpinEdits)
        spin->setReadOnly(c.EditsReadOnly);
    BitBtn2A->setEnabled(c.SaveEnabled);
    BitBtn3A->setEnabled(c.RevertEnabled);
}

void AnalysisPage::SpinEditChanged(int field, int value)
{
    if (showing_) return;
    const int index = AnalysisLimitFields[field].Index;
    // The editor takes the value as text. If it refuses, the spin is set back to the editor's
    // shown value, with showing_ set so the reset is not sent to the editor again.
    if (!editor_.Edit(index, QString::number(value))) {
        showing_ = true;
        SpinEdits[field]->setValue(editor_.Shown()[index]);
        showing_ = false;
    }
}

void AnalysisPage::BitBtn1AClick()
{
    editor_.Change();
    ShowLimits();
}

void AnalysisPage::BitBtn2AClick()
{
    // What is still being typed counts.
    for (QSpinBox* spin : SpinEdits)
        spin->interpretText();
    editor_.Save(station_.Settings().AnalysisLimits);
    // ShowLimits runs after saving, so the controls follow whatever state Save leaves the editor
    // in.
    ShowLimits();
}

void AnalysisPage::BitBtn3AClick()
{
    editor_.Revert(station_.Settings().AnalysisLimits);
    ShowLimits();
}

void AnalysisPage::RefreshAnalysis()
{
    // Without a live link no readings are checked, and the line shows NoLinkVerdict's text and
    // colour instead.
    if (station_.LinkAlive())
        SelfCheck();
    else
        emit VerdictChanged(NoLinkVerdict().Text, NoLinkVerdict().Colour);
    // Timer7 is started only when the gate reports a finished coefficient pass; when it fires,
    // Timer7Timer tells the gate and emits the new state.
    if (gate_.CoefficientPassDone()) Timer7.start();
    // The state is emitted on every refresh, whether or not it changed.
    emit GenerateEnabledChanged(gate_.Enabled());
}

void AnalysisPage::SelfCheck()
{
    const AnalysisVerdict v =
        ::SelfCheck(AnalysisValuesOf(station_.Link().Readings()),
                    AnalysisGroupOf(station_.ModelItem()), station_.Settings().AnalysisLimits);
    emit VerdictChanged(v.Text, v.Colour);
}

void AnalysisPage::Timer7Timer()
{
    gate_.Timer7Expired();
    emit GenerateEnabledChanged(gate_.Enabled());
}

void AnalysisPage::HoldGenerate()
{
    gate_.Hold();
    emit GenerateEnabledChanged(gate_.Enabled());
}

void AnalysisPage::ReleaseGenerate()
{
    gate_.Release();
    emit GenerateEnabledChanged(gate_.Enabled());
}

void AnalysisPage::CoefficientPassStarted()
{
    gate_.RefreshStarted();
    // An empty text with no colour clears the verdict line and leaves its colour as it is.
    emit VerdictChanged(QString(), std::nullopt);
    emit GenerateEnabledChanged(gate_.Enabled());
}

void AnalysisPage::Label2SClick()
{
    // The mark is cleared before the request is emitted, so the pass that the request starts
    // already sees it cleared.
    gate_.ClearMark();
    emit RefreshRequested();
}

bool AnalysisPage::eventFilter(QObject* watched, QEvent* event)
{
    // The double click is signalled and still passed on to Page::eventFilter; it is not consumed.
    if (watched == Label23A && event->type() == QEvent::MouseButtonDblClick)
        emit Label23ADblClicked();
    return Page::eventFilter(watched, event);
}
