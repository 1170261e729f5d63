#include "ui/pages/NumberPage.h"

#include "ui/Accessibility.h"
#include "ui/Widgets.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

NumberPage::NumberPage(Station& station, UiSeams& seams)
    : Page(QStringLiteral("TabSheetNumber"), station, seams)
{
    auto* outer = new QVBoxLayout(this);
    Panel4 = Named(new QWidget(this), QStringLiteral("Panel4"));
    auto* layout = new QVBoxLayout(Panel4);
    Memo1N = Named(new QPlainTextEdit(Panel4), QStringLiteral("Memo1N"));
    Memo1N->setReadOnly(true);
    Memo1N->setProperty(ShowsProperty, QStringLiteral("Коэффициенты прибора"));
    layout->addWidget(Memo1N);
    outer->addWidget(Panel4);
}

void NumberPage::Start(int coefficientRows)
{
    Memo1N->setPlainText(QString(coefficientRows + 1, QLatin1Char('\n')));
}

void NumberPage::SetShown(bool on)
{
    Panel4->setVisible(on);
}
