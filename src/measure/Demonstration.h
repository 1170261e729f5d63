#pragma once
// The demonstration: no analyser, plausible readings in its place. It pauses the conversation,
// stops the port search and fills the link's readings table every 300 ms (the first time at
// once), so everything that reads the table works as with a real instrument; "Связь" ends it and
// the conversation goes on. It writes the table the exchange would write instead of playing an
// analyser behind the port: the demonstration must run with no port at all, show no link
// ("Связь" stays red) and keep the readings' look the program always had.

#include "link/AnalyserLink.h"
#include "measure/Demo.h"

#include <QObject>
#include <QTimer>

class Demonstration : public QObject {
    Q_OBJECT
public:
    // `draw` gives the random part of each value (tests script it).
    Demonstration(AnalyserLink& link, DemoDraw draw);
    ~Demonstration() override;

    // Starts it, or starts it afresh when it runs.
    void Start();
    // Ends it: the conversation goes on (the caller presses "Связь").
    void Stop();
    bool Running() const { return TimerDemo.isActive(); }

    void TimerDemoTimer(); // one tick: fresh values in the table
    QTimer TimerDemo;

signals:
    // Started (true) or ended (false).
    void RunningChanged(bool running);

private:
    AnalyserLink& link_;
    DemoDraw draw_;
};
