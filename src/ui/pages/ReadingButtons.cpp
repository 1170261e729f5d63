#include "ui/pages/ReadingButtons.h"

#include "common/BgrColours.h"
#include "measure/Capture.h"
#include "measure/ViewRules.h"
#include "station/Station.h"
#include "ui/Seams.h"
#include "ui/Widgets.h"
#include "ui/pages/GraphPage.h"
#include "ui/pages/ReadingsPage.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ReadingButtons::ReadingButtons(Station& station, UiSeams& seams, ReadingsPage& readings,
                               GraphPage& graph, std::function<int()> userPage)
    : station_(station), seams_(seams), readings_(readings), graph_(graph),
      userPage_(std::move(userPage))
{
    connect(&station_, &Station::CaptureHintsShown, this, &ReadingButtons::ShowCaptureHints);
    setObjectName(QStringLiteral("Panel26g"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    BitBtn23v = MakeButton(QStringLiteral("BitBtn23v"), QStringLiteral("Насос"), this);
    BitBtn24v = MakeButton(QStringLiteral("BitBtn24v"), QStringLiteral("Ноль"), this);
    BitBtn1v = MakeButton(QStringLiteral("BitBtn1v"), QStringLiteral("БЕНЗ"), this);
    BitBtn17v = MakeButton(QStringLiteral("BitBtn17v"), QStringLiteral("COкор"), this);
    BitBtn18v = MakeButton(QStringLiteral("BitBtn18v"), QStringLiteral("Стоп"), this);
    BitBtn25v = MakeButton(QStringLiteral("BitBtn25v"), QStringLiteral("Зап.Nмин"), this);
    BitBtn26v = MakeButton(QStringLiteral("BitBtn26v"), QStringLiteral("Зап.Nпов"), this);
    connect(BitBtn23v, &QPushButton::clicked, this, [this] { BitBtn23vClick(); });
    connect(BitBtn24v, &QPushButton::clicked, this, [this] { BitBtn24vClick(); });
    connect(BitBtn1v, &QPushButton::clicked, this, [this] { BitBtn1vClick(); });
    connect(BitBtn17v, &QPushButton::clicked, this, [this] { BitBtn17vClick(); });
    connect(BitBtn18v, &QPushButton::clicked, this, [this] { BitBtn18vClick(); });
    connect(BitBtn25v, &QPushButton::clicked, this, [this] { BitBtn25vClick(); });
    connect(BitBtn26v, &QPushButton::clicked, this, [this] { BitBtn26vClick(); });
    for (QPushButton* b : {BitBtn23v, BitBtn24v, BitBtn1v, BitBtn17v, BitBtn18v})
        layout->addWidget(b);
    layout->addSpacing(12);
    auto* record = Named(new QLabel(QStringLiteral("Запись:"), this), QStringLiteral("Label33g"));
    record->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* handEdit = new QAction(QStringLiteral("EDIT"), record);
    handEdit->setObjectName(QStringLiteral("N_Edit"));
    connect(handEdit, &QAction::triggered, this, &ReadingButtons::HandEditRequested);
    record->addAction(handEdit);
    auto* unlock = new QAction(QStringLiteral("SWITCH"), record);
    unlock->setObjectName(QStringLiteral("N_Switch"));
    connect(unlock, &QAction::triggered, this, &ReadingButtons::SwitchRequested);
    record->addAction(unlock);
    layout->addWidget(record);
    layout->addWidget(BitBtn25v);
    layout->addWidget(BitBtn26v);
    CheckBox9g =
        Named(new QCheckBox(QStringLiteral("повторная"), this), QStringLiteral("CheckBox9g"));
    // Ticking brings the repeated analysis into the report; unticking leaves it there.
    connect(CheckBox9g, &QCheckBox::toggled, this, [this](bool on) {
        if (on) station_.SetRepeatShown(true);
    });
    layout->addWidget(CheckBox9g);
}

void ReadingButtons::BitBtn23vClick()
{
    station_.Link().Command(InstrumentCommand::Pump);
}

void ReadingButtons::BitBtn24vClick()
{
    station_.Link().Command(InstrumentCommand::Zero);
}

void ReadingButtons::BitBtn1vClick()
{
    station_.Link().Command(InstrumentCommand::FuelType);
}

void ReadingButtons::BitBtn17vClick()
{
    const bool on = !station_.COCorrected();
    station_.SetCOCorrected(on);
    BitBtn17v->setText(on ? QStringLiteral("CO") : QStringLiteral("COкор"));
    SetLabelColour(BitBtn17v, on ? Bgr::Olive : Bgr::Black);
    readings_.ShowCOCorrected(on);
    graph_.ShowCOCorrected(on);
}

void ReadingButtons::BitBtn18vClick()
{
    const bool held = !station_.DisplayHeld();
    station_.SetDisplayHeld(held);
    BitBtn18v->setText(held ? QStringLiteral("Старт") : QStringLiteral("Стоп"));
    SetLabelColour(BitBtn18v, held ? Bgr::Red : Bgr::Black);
    if (!held) station_.Graph().SetFrozen(false); // live values in the graph's fields again
    emit HoldChanged();
}

void ReadingButtons::BitBtn25vClick()
{
    StoreCaptureInto(CaptureColumn(false, CheckBox9g->isChecked()));
}

void ReadingButtons::BitBtn26vClick()
{
    StoreCaptureInto(CaptureColumn(true, CheckBox9g->isChecked()));
}

void ReadingButtons::StoreCaptureInto(int column)
{
    const bool readingsPage = userPage_() == PageReadings;
    if (!CaptureAllowed(station_.ShownStale(), readingsPage, station_.Graph().Frozen())) {
        seams_.Inform(this, QStringLiteral("Нет связи с прибором: показания не записаны."));
        return;
    }
    StoreCapture(station_.Cells(), column, readingsPage, readings_.Fields(), graph_.Fields());
    station_.SetReportUnsaved(true);
    emit Captured();
}

void ReadingButtons::ShowStatus(const StatusReflection& status)
{
    if (statusShown_ == status) return;
    statusShown_ = status;
    if (BitBtn1v->text() != status.FuelName) BitBtn1v->setText(status.FuelName);
    SetLabelColour(BitBtn1v, status.FuelColour);
    if (!status.PumpKnown) return;
    SetLabelColour(BitBtn23v, status.PumpColour);
    SetLabelColour(BitBtn24v, status.ZeroColour);
}

void ReadingButtons::ShowCaptureHints(const CaptureHints& hints)
{
    SetLabelColour(BitBtn26v, hints.RaisedGreen ? Bgr::Green : Bgr::Black);
    SetLabelColour(BitBtn25v, hints.MinimumGreen ? Bgr::Green : Bgr::Black);
}

void ReadingButtons::SetButtonsShown(bool on)
{
    for (QPushButton* b :
         {BitBtn23v, BitBtn24v, BitBtn25v, BitBtn26v, BitBtn1v, BitBtn17v, BitBtn18v})
        b->setVisible(on);
}

void ReadingButtons::ShowRepeatTicked(bool ticked)
{
    CheckBox9g->setChecked(ticked);
}
