#pragma once
// The journal's part of the status bar: how many records wait for the shared server or have not
// been written at all ("В журнал не отправлено: N", hidden at 0), and the journal's problem (a
// server away, a journal file that cannot be written) in red while it lasts. Nothing here asks
// anything: recording never stops the user's work.

#include <QObject>
#include <QString>

class Journal;
class QLabel;
class QStatusBar;

class JournalPanel : public QObject {
    Q_OBJECT
public:
    // The labels become permanent widgets of `bar`.
    JournalPanel(Journal& journal, QStatusBar* bar);

    void ShowWaiting(int count);
    void ShowProblem(const QString& message);
    // The problem is taken away once the journal writes and reaches what it needs again.
    void ShowState();

    QString WaitingText() const; // empty while hidden
    QString ProblemText() const; // empty while hidden

private:
    Journal& journal_;
    QLabel* Label2J; // the records waiting
    QLabel* Label3J; // the problem
};
