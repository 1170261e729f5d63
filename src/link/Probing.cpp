#include "link/Probing.h"

PortProbe::PortProbe(TESystem& system, ExchangeEngine& engine) : system_(system), engine_(engine)
{
    TimerSwz.setObjectName(QStringLiteral("TimerSwz"));
    TimerSwz.setInterval(1000);
    QObject::connect(&TimerSwz, &QTimer::timeout, [this] { TimerSwzTimer(); });
}

bool PortProbe::ConnectPort()
{
    TSerial* port = system_.Port.get();
    const QString com = QStringLiteral("COM%1").arg(system_.PortNumber);
    bool opened = false;
    if (port) {
        port->Close();
        opened = port->Open(system_.PortNumber, system_.Baud);
    }
    Status.ConnectionLabel = com;
    PortOpenFailed = !opened;
    Status.PortLabel = QStringLiteral("порт ") + com + (opened ? QString() : QStringLiteral(" недоступен"));
    notify();
    return opened;
}

bool PortProbe::Connect()
{
    TSerial* port = system_.Port.get();
    if (!port || !port->Open(system_.PortNumber, system_.Baud)) return false;
    Status.ConnectionLabel = QStringLiteral("COM%1").arg(system_.PortNumber);
    notify();
    return true;
}

void PortProbe::Disconnect()
{
    if (system_.Port) system_.Port->Close();
    Status.ConnectionLabel = QStringLiteral("Не подключен");
    notify();
}

void PortProbe::PressLink()
{
    engine_.IdentityRequested = true;
    engine_.Timer1.setInterval(ExchangeEngine::PollInterval);
    engine_.Readings.Reset();
    // Whatever stopped the receive tick before (a burst that overflowed the ring), "Связь" starts
    // it again; otherwise the link would stay dead until the program restarts.
    engine_.RestartReceive();

    ProbeCount = 0;
    Status.Gauge = 0;
    Status.GaugeColour = ProbeStatus::ProbingGaugeColour;
    Status.LinkColour = Red;
    engine_.LinkCounter = 0;
    TimerSwz.stop();
    if (PortChoiceMode == PortFixed) {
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
    case PortPolled: {
        if (PortMask == 0) PortMask = 1;
        bool marked[8];
        int count = 0;
        for (int i = 0; i < 8; ++i) count += (marked[i] = (PortMask >> i) & 1);
        if (count == 0) { // only bits above COM8 were set: take COM1 as with none
            marked[0] = true;
            count = 1;
        }
        ProbeLimit = std::max(2, 2 * count);
        ++ProbeCount;
        // The index may come from a search of all ports (1..64): bring it into 0..7.
        if (ProbeIndex < 0 || ProbeIndex > 7) ProbeIndex = 0;
        bool failed;
        do {
            while (!marked[ProbeIndex]) ProbeIndex = (ProbeIndex + 1) % 8;
            system_.PortNumber = ProbeIndex + 1;
            failed = !ConnectPort();
            if (failed) ProbeLimit -= 2;
            ProbeIndex = (ProbeIndex + 1) % 8;
        } while (failed && ProbeCount <= ProbeLimit);
        break;
    }
    case PortAll: {
        ProbeLimit = 128;
        bool failed;
        do {
            ++ProbeCount;
            ProbeIndex = ProbeIndex >= 64 || ProbeIndex < 0 ? 1 : ProbeIndex + 1;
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
    Status.Gauge += PortChoiceMode == PortAll ? 2 : 100 / (3 * ProbeLimit);
    if (ProbeTicks > 3) {
        ProbeTicks = 0;
        if (ProbeCount < ProbeLimit) {
            ProbeNextPort();
        } else {
            TimerSwz.stop();
            if (system_.Port) system_.Port->Close();
            Status.Gauge = 100;
            Status.PortLabel = QStringLiteral("Прибор не обнаружен");
        }
    } else {
        ++ProbeTicks;
    }
    if (engine_.LinkCounter > 0) {
        Status.LinkColour = Green;
        TimerSwz.stop();
        Status.Gauge = 0;
        if (Found) Found();
    } else {
        Status.LinkColour = Red;
    }
    notify();
}
