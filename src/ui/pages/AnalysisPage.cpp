#include "ui/pages/AnalysisPage.h"

#include "ui/Widgets.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

AnalysisPage::AnalysisPage(Station& station, UiSeams& seams)
    : Page(QStringLiteral("TabSheetAnalysis"), station, seams)
{
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral(" Настройки анализа "), this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(Named(new QLabel(QStringLiteral("MIN"), box), QStringLiteral("Label22A")), 0,
                    1);
    Label23A = Named(new QLabel(QStringLiteral("MAX"), box), QStringLiteral("Label23A"));
    Label23A->installEventFilter(this);
    grid->addWidget(Label23A, 0, 2);
    layout->addWidget(box);
    layout->addStretch();
}

bool AnalysisPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label23A && event->type() == QEvent::MouseButtonDblClick)
        emit Label23ADblClicked();
    return Page::eventFilter(watched, event);
}
