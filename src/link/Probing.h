#pragma once
// Which port the analyser is on: one fixed port, a list of marked ports, or all ports. "Связь"
// (re)starts the link; while searching, a 1-second tick gives each candidate about five seconds
// to answer and moves on. Answers are counted by the exchange engine from the port's opening.
// A port in use whose device goes away (adapter pulled) is watched for: when the same device
// comes back it is opened again and the conversation starts afresh.

#include "link/Exchange.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

enum class PortChoice : uint32_t { Fixed = 0, Polled = 1, All = 2 };

// Where the search for the analyser stands. What it looks like on screen is decided above.
struct ProbeStatus {
    // Gone: the device of the port in use went away; it is watched for.
    enum class PortState { None, Open, Unavailable, Gone, NotFound };
    enum class Connection { Untouched, Port, Disconnected }; // the structure page's label
    int PortNumber = 0;                                      // the port last tried
    QString Device;                                          // its device, empty when unmapped
    QString Reason; // why it could not be opened, in the system's words
    // Every port a search tried, with what became of it (a reason, or empty: opened, no answer).
    QMap<int, QPair<QString, QString>> Tried;
    PortState Port = PortState::None; // what became of it; NotFound once the search gave up
    Connection Connected = Connection::Untouched;
    int Gauge = 0;         // progress of the search, 0..100
    bool Answered = false; // answers arrived on a searched port
};

class PortProbe : public QObject {
    Q_OBJECT
public:
    PortProbe(TESystem& system, ExchangeEngine& engine);

    // The link settings, copied from the settings record before "Связь".
    void SetPortChoice(PortChoice mode, int32_t fixedPort, int32_t mask)
    {
        PortChoiceMode = mode, FixedPort = fixedPort, PortMask = mask;
    }
    PortChoice PortChoiceMode = PortChoice::Fixed;
    int32_t FixedPort = 1;
    int32_t PortMask = 0;

    int32_t ProbeIndex = 0;
    int32_t ProbeCount = 0;
    int32_t ProbeLimit = 0;
    int32_t ProbeTicks = 0;
    bool PortOpenFailed = false;

    static constexpr int WatchInterval = 500; // a device that comes back is found within this
    QTimer TimerSwz;
    QTimer TimerWatch; // while the device of the port in use is gone
    ProbeStatus Status;

    // "Связь": start or restart the link from the beginning.
    void PressLink();
    void ProbeNextPort();
    bool ConnectPort();
    void TimerSwzTimer();
    // The port's device went away; and the watch that opens it again when it is back.
    void PortLost();
    void TimerWatchTimer();
    // The demonstration takes the link's place: no port is searched for, and a device that goes
    // away or comes back is not followed, until "Связь" starts the link again.
    void StopSearch();
    // The hidden "Подключиться" / "Отключиться" of the structure page.
    bool Connect();
    void Disconnect();

signals:
    void Changed(); // the status changed: the window shows it

private:
    void notify() { emit Changed(); }
    bool answersArrived() const { return engine_.State().Answers != answersAtOpen_; }
    TESystem& system_;
    ExchangeEngine& engine_;
    uint64_t answersAtOpen_ = 0;
};
