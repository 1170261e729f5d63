#pragma once
// Which port the analyser is on: one fixed port, a list of marked ports, or all ports. "Связь"
// (re)starts the link; while searching, a 1-second tick gives each candidate about five seconds
// to answer and moves on. Answers are seen through the exchange engine's link counter.

#include "common/BgrColours.h"
#include "link/Exchange.h"

#include <QString>
#include <QTimer>
#include <functional>

enum PortChoiceModes { PortFixed = 0, PortPolled = 1, PortAll = 2 };

// What the window shows of the link. Colours are 0x00BBGGRR.
struct ProbeStatus {
    QString PortLabel;       // status bar label "порт COMn"
    QString ConnectionLabel; // the structure page's connection label
    int Gauge = 0;
    static constexpr uint32_t ProbingGaugeColour = 0xE476B6;
    uint32_t GaugeColour = ProbingGaugeColour;
    uint32_t LinkColour = Bgr::Red; // the "Связь" caption: red until answers arrive
};

class PortProbe {
public:
    static constexpr uint32_t Red = Bgr::Red, Green = Bgr::Lime;

    PortProbe(TESystem& system, ExchangeEngine& engine);

    // The link settings, copied from the settings record before "Связь".
    uint32_t PortChoiceMode = PortFixed;
    int32_t FixedPort = 1;
    int32_t PortMask = 0;

    int32_t ProbeIndex = 0;
    int32_t ProbeCount = 0;
    int32_t ProbeLimit = 0;
    int32_t ProbeTicks = 0;
    bool PortOpenFailed = false;

    QTimer TimerSwz;
    ProbeStatus Status;
    std::function<void()> Changed; // the status changed: the window shows it
    std::function<void()> Found;   // answers arrived on a searched port

    // "Связь": start or restart the link from the beginning.
    void PressLink();
    void ProbeNextPort();
    bool ConnectPort();
    void TimerSwzTimer();
    // The hidden "Подключиться" / "Отключиться" of the structure page.
    bool Connect();
    void Disconnect();

private:
    void notify()
    {
        if (Changed) Changed();
    }
    TESystem& system_;
    ExchangeEngine& engine_;
};
