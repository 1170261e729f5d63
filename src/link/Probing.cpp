#include "link/Probing.h"

#include "link/ProtocolNames.h"

PortProbe::PortProbe(TESystem& system, ExchangeEngine& engine) : system_(system), engine_(engine)
{
    TimerSwz.setObjectName(QStringLiteral("TimerSwz"));
    TimerSwz.setInterval(1000);
    QObject::connect(&TimerSwz, &QTimer::timeout, [this] { TimerSwzTimer(); });
    TimerWatch.setObjectName(QStringLiteral("TimerWatch"));
    TimerWatch.setInterval(WatchInterval);
    QObject::connect(&TimerWatch, &QTimer::timeout, [this] { TimerWatchTimer(); });
}

bool PortProbe::ConnectPort()
{
    TSerial* port = system_.Port.get();
    bool opened = false;
    if (port) {
        port->Close();
        opened = port->Open(system_.PortNumber, system_.Baud);
        port->SetLostCallback([this] { PortLost(); });
    }
    answersAtOpen_ = engine_.State().Answers;
    Status.PortNumber = system_.PortNumber;
    Status.Device = port ? port->DevicePath() : QString();
    Status.Reason = opened || !port ? QString() : port->OpenError();
    Status.Tried.insert(Status.PortNumber, {Status.Device, Status.Reason});
    Status.Connected = ProbeStatus::Connection::Port;
    PortOpenFailed = !opened;
    Status.Port = opened ? ProbeStatus::PortState::Open : ProbeStatus::PortState::Unavailable;
    notify();
    return opened;
}

bool PortProbe::Connect()
{
    TSerial* port = system_.Port.get();
    if (!port || !port->Open(system_.PortNumber, system_.Baud)) return false;
    port->SetLostCallback([this] { PortLost(); });
    Status.PortNumber = system_.PortNumber;
    Status.Connected = ProbeStatus::Connection::Port;
    notify();
    return true;
}

void PortProbe::Disconnect()
{
    TimerWatch.stop();
    if (system_.Port) system_.Port->Close();
    Status.Connected = ProbeStatus::Connection::Disconnected;
    notify();
}

void PortProbe::PressLink()
{
    engine_.RestartLink();

    ProbeCount = 0;
    Status.Gauge = 0;
    Status.Answered = false;
    Status.Tried.clear();
    answersAtOpen_ = engine_.State().Answers;
    TimerSwz.stop();
    TimerWatch.stop();
    if (PortChoiceMode == PortChoice::Fixed) {
        ProbeNextPort();
    } else {
        ProbeTicks = 0;
        ProbeNextPort();
        TimerSwz.start(1000);
    }
    notify();
}

void PortProbe::ProbeNextPort()
{
    switch (PortChoiceMode) {
    case PortChoice::Polled: {
        if (PortMask == 0) PortMask = 1;
        constexpr int polled = Line::Ports::Polled;
        bool marked[polled];
        int count = 0;
        for (int i = 0; i < polled; ++i)
            count += (marked[i] = (PortMask >> i) & 1);
        if (count == 0) { // only bits above the polled ports were set: take COM1 as with none
            marked[0] = true;
            count = 1;
        }
        ProbeLimit = std::max(2, 2 * count);
        ++ProbeCount;
        // The index may come from a search of all ports: bring it among the polled ones.
        if (ProbeIndex < 0 || ProbeIndex >= polled) ProbeIndex = 0;
        bool failed;
        do {
            while (!marked[ProbeIndex])
                ProbeIndex = (ProbeIndex + 1) % polled;
            system_.PortNumber = ProbeIndex + 1;
            failed = !ConnectPort();
            if (failed) ProbeLimit -= 2;
            ProbeIndex = (ProbeIndex + 1) % polled;
        } while (failed && ProbeCount <= ProbeLimit);
        break;
    }
    case PortChoice::All: {
        ProbeLimit = Line::Ports::AllAttempts;
        bool failed;
        do {
            ++ProbeCount;
            ProbeIndex = ProbeIndex >= Line::Ports::Max || ProbeIndex < 0 ? 1 : ProbeIndex + 1;
            system_.PortNumber = ProbeIndex;
            failed = !ConnectPort();
        } while (failed && ProbeCount < ProbeLimit);
        break;
    }
    default:
        system_.PortNumber = FixedPort;
        ConnectPort();
        break;
    }
}

void PortProbe::TimerSwzTimer()
{
    if (ProbeLimit < 2) ProbeLimit = 2;
    Status.Gauge += PortChoiceMode == PortChoice::All ? 2 : 100 / (3 * ProbeLimit);
    if (ProbeTicks > 3) {
        ProbeTicks = 0;
        if (ProbeCount < ProbeLimit) {
            ProbeNextPort();
        } else {
            TimerSwz.stop();
            if (system_.Port) system_.Port->Close();
            Status.Gauge = 100;
            Status.Port = ProbeStatus::PortState::NotFound;
        }
    } else {
        ++ProbeTicks;
    }
    Status.Answered = answersArrived();
    if (Status.Answered) {
        TimerSwz.stop();
        Status.Gauge = 0;
    }
    notify();
}

void PortProbe::StopSearch()
{
    TimerSwz.stop();
    TimerWatch.stop();
    if (system_.Port) system_.Port->SetLostCallback({}); // set again when a port is opened
}

void PortProbe::PortLost()
{
    // While searching, the search moves on by itself; a port in use is waited for.
    if (TimerSwz.isActive()) return;
    Status.Port = ProbeStatus::PortState::Gone;
    Status.Reason.clear();
    TimerWatch.start();
    notify();
}

void PortProbe::TimerWatchTimer()
{
    TSerial* port = system_.Port.get();
    if (!port || port->IsOpen()) {
        TimerWatch.stop();
        return;
    }
    if (!port->Open(Status.PortNumber, system_.Baud)) return; // not back yet
    TimerWatch.stop();
    system_.PortNumber = Status.PortNumber;
    engine_.RestartLink();
    answersAtOpen_ = engine_.State().Answers;
    Status.Port = ProbeStatus::PortState::Open;
    notify();
}
