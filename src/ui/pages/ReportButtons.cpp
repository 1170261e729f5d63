#include "ui/pages/ReportButtons.h"

#include "ui/Widgets.h"

#include <QPushButton>
#include <QVBoxLayout>

ReportButtons::ReportButtons()
{
    setObjectName(QStringLiteral("Panel25g"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ReportSave = MakeButton(QStringLiteral("BitBtnSave25g"), QStringLiteral("Сохранить"), this);
    ReportOpen = MakeButton(QStringLiteral("BitBtnOpen25g"), QStringLiteral("Открыть"), this);
    ReportClear = MakeButton(QStringLiteral("BitBtnClear25g"), QStringLiteral("Стереть"), this);
    ReportPrint = MakeButton(QStringLiteral("BitBtnPrint25g"), QStringLiteral("Печать"), this);
    ReportFormat = MakeButton(QStringLiteral("BitBtnFormat25g"), QStringLiteral("Оформить"), this);
    for (QPushButton* b : {ReportSave, ReportOpen, ReportClear, ReportPrint, ReportFormat}) {
        b->setEnabled(false);
        layout->addWidget(b);
    }
}
