#include "ui/JournalPanel.h"

#include "journal/Journal.h"
#include "ui/Colours.h"
#include "ui/Widgets.h"

#include <QLabel>
#include <QStatusBar>

JournalPanel::JournalPanel(Journal& journal, QStatusBar* bar) : QObject(bar), journal_(journal)
{
    Label2J = Named(new QLabel(bar), QStringLiteral("Label2J"));
    Label3J = Named(new QLabel(bar), QStringLiteral("Label3J"));
    SetLabelColour(Label3J, Bgr::Red);
    Label3J->setTextFormat(Qt::PlainText);
    // A long reason takes the room there is and never widens the window: the whole of it is
    // under the mouse.
    Label3J->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Label3J->setMinimumWidth(0);
    Label2J->hide();
    Label3J->hide();
    bar->addPermanentWidget(Label2J);
    bar->addPermanentWidget(Label3J, 1);
    connect(&journal, &Journal::WaitingChanged, this, [this](int count) {
        ShowWaiting(count);
        ShowState();
    });
    connect(&journal, &Journal::Problem, this, &JournalPanel::ShowProblem);
    connect(&journal, &Journal::Recorded, this, &JournalPanel::ShowState);
    connect(&journal, &Journal::ServerReachableChanged, this, &JournalPanel::ShowState);
}

void JournalPanel::ShowWaiting(int count)
{
    Label2J->setVisible(count > 0);
    if (count <= 0) return;
    Label2J->setText(QStringLiteral("В журнал не отправлено: %1").arg(count));
    Label2J->setToolTip(
        journal_.UsesServer()
            ? QStringLiteral("Записи ждут на этом рабочем месте и будут отправлены на сервер "
                             "журнала %1, когда он станет доступен.")
                  .arg(journal_.Options().Host)
            : QStringLiteral("Записи ждут, пока журнал этого рабочего места снова станет "
                             "доступен для записи."));
}

void JournalPanel::ShowProblem(const QString& message)
{
    // The first line in the bar, the whole message under the mouse.
    Label3J->setText(QStringLiteral("Журнал: ") + message.section(QLatin1Char('\n'), 0, 0));
    Label3J->setToolTip(message);
    Label3J->show();
}

void JournalPanel::ShowState()
{
    const bool fine = journal_.IsOpen() && journal_.Unwritten() == 0 &&
                      (!journal_.UsesServer() || journal_.ServerReachable());
    if (fine) Label3J->hide();
}

QString JournalPanel::WaitingText() const
{
    return Label2J->isVisibleTo(Label2J->parentWidget()) ? Label2J->text() : QString();
}

QString JournalPanel::ProblemText() const
{
    return Label3J->isVisibleTo(Label3J->parentWidget()) ? Label3J->text() : QString();
}
