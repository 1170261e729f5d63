#include "measure/Demonstration.h"

Demonstration::Demonstration(AnalyserLink& link, DemoDraw draw)
    : link_(link), draw_(std::move(draw))
{
    TimerDemo.setObjectName(QStringLiteral("TimerDemo"));
    TimerDemo.setInterval(1);
    connect(&TimerDemo, &QTimer::timeout, this, [this] { TimerDemoTimer(); });
}

Demonstration::~Demonstration()
{
    TimerDemo.stop();
}

void Demonstration::Start()
{
    link_.Pause();
    link_.StopSearch();
    TimerDemo.start(1);
    emit RunningChanged(true);
}

void Demonstration::Stop()
{
    if (!Running()) return;
    TimerDemo.stop();
    link_.Resume();
    emit RunningChanged(false);
}

void Demonstration::TimerDemoTimer()
{
    FillDemoReadings(link_.Table(), draw_);
    TimerDemo.setInterval(300);
}
