#include "ui/pages/ReportButtons.h"

#include "ui/Widgets.h"

#include <QPushButton>
#include <QVBoxLayout>

ReportButtons::ReportButtons()
{
    setObjectName(QStringLiteral("Panel25g"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    BitBtn1g = MakeButton(QStringLiteral("BitBtn1g"), QStringLiteral("Сохранить"), this);
    BitBtn2g = MakeButton(QStringLiteral("BitBtn2g"), QStringLiteral("Открыть"), this);
    BitBtn3g = MakeButton(QStringLiteral("BitBtn3g"), QStringLiteral("Стереть"), this);
    BitBtn4g = MakeButton(QStringLiteral("BitBtn4g"), QStringLiteral("Печать"), this);
    BitBtn9g = MakeButton(QStringLiteral("BitBtn9g"), QStringLiteral("Оформить"), this);
    BitBtn7g = MakeButton(QStringLiteral("BitBtn7g"), QStringLiteral("Запись"), this);
    BitBtn7g->setToolTip(QStringLiteral("Начать/продолжить запись графика"));
    BitBtn6g = MakeButton(QStringLiteral("BitBtn6g"), QStringLiteral("Останов"), this);
    BitBtn6g->setToolTip(QStringLiteral("Остановить запись графика."));
    BitBtn6g->hide();
    for (QPushButton* b : {BitBtn1g, BitBtn2g, BitBtn3g, BitBtn4g, BitBtn9g, BitBtn7g, BitBtn6g})
        layout->addWidget(b);
    connect(BitBtn1g, &QPushButton::clicked, this, [this] { BitBtn1gClick(); });
    connect(BitBtn2g, &QPushButton::clicked, this, [this] { BitBtn2gClick(); });
    connect(BitBtn3g, &QPushButton::clicked, this, [this] { BitBtn3gClick(); });
    connect(BitBtn4g, &QPushButton::clicked, this, [this] { BitBtn4gClick(); });
    connect(BitBtn9g, &QPushButton::clicked, this, [this] { BitBtn9gClick(); });
    connect(BitBtn7g, &QPushButton::clicked, this, [this] { BitBtn7gClick(); });
    connect(BitBtn6g, &QPushButton::clicked, this, [this] { BitBtn6gClick(); });
}

void ReportButtons::ShowGraphRecording(bool on)
{
    BitBtn7g->setVisible(!on);
    BitBtn6g->setVisible(on);
}

void ReportButtons::BitBtn1gClick()
{
    emit SaveClicked();
}

void ReportButtons::BitBtn2gClick()
{
    emit OpenClicked();
}

void ReportButtons::BitBtn3gClick()
{
    emit ClearClicked();
}

void ReportButtons::BitBtn4gClick()
{
    emit PrintClicked();
}

void ReportButtons::BitBtn9gClick()
{
    emit FormatClicked();
}

void ReportButtons::BitBtn7gClick()
{
    emit RecordClicked();
}

void ReportButtons::BitBtn6gClick()
{
    emit StopClicked();
}
