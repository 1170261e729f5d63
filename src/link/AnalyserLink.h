#pragma once
// The program's one door to the analyser. It owns everything the conversation is made of: the
// instrument model with its port (TESystem), the readings table, the exchange engine, the port
// search (PortProbe) and the "OLD" mechanism. The pages ask through its calls and read its state;
// what happens on the line reaches them as its Qt signals only. The engine, the probe and the
// mechanism stay behind it: nothing above src/link names them (tests reach them through
// LinkTestAccess, src/link/ExchangeTestAccess.h).

#include "link/DeviceFiles.h"
#include "link/Exchange.h"
#include "link/MethodCall.h"
#include "link/OldMechanism.h"
#include "link/Pribor.h"
#include "link/Probing.h"
#include "link/ReadingsTable.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

class AnalyserLink : public QObject {
    Q_OBJECT
public:
    AnalyserLink();
    ~AnalyserLink() override;
    AnalyserLink(const AnalyserLink&) = delete;
    AnalyserLink& operator=(const AnalyserLink&) = delete;

    // ---- the port ----
    // The serial port of the working folder's port map, at COM<portNumber>, 9600 baud; not
    // opened yet ("Связь" opens it).
    void CreatePort(int32_t portNumber, const QString& workingFolder);
    // A port made elsewhere: a test's line, or the in-memory analyser.
    void UsePort(std::unique_ptr<TSerial> port);
    // The port, if there is one: its number, device and whether it is open.
    const TSerial* Port() const { return system_.Port.get(); }
    bool PortOpen() const { return system_.Port && system_.Port->IsOpen(); }
    void ClosePort();
    // What the port dialog lists: the map with the devices plugged in now.
    PortMap RefreshedPortMap(const QString& workingFolder);

    // ---- the conversation ----
    // Polling at once, and the answers taken as they arrive.
    void Start();
    // Both of the engine's ticks stopped (the demonstration); `Resume` starts them again.
    void Pause();
    void Resume();
    // The program's end: the port search and the conversation stop.
    void Stop();
    bool Polling() const { return engine_.Polling(); }
    bool Receiving() const { return engine_.Receiving(); }
    int PollingInterval() const { return engine_.PollingInterval(); }
    // How long a begun frame is waited for now, and the link's pause it learned, in ms.
    int FrameWait() const { return engine_.FrameWait(); }
    double LearnedPause() const { return engine_.LearnedPause(); }

    // "Связь" with the link settings of the settings record: the conversation afresh, and the
    // port chosen, or searched for.
    void PressLink(PortChoice mode, int32_t fixedPort, int32_t portMask);
    // The demonstration takes the link's place: no port is searched for and a device that goes
    // away or comes back is not followed, until "Связь".
    void StopSearch();
    bool Searching() const { return probe_.TimerSwz.isActive(); }
    // The hidden "Подключиться" / "Отключиться" of the structure page.
    bool Connect() { return probe_.Connect(); }
    void Disconnect() { probe_.Disconnect(); }
    // Where the search for the analyser stands.
    const ProbeStatus& Probe() const { return probe_.Status; }

    // Requests: a command for the next poll, the polling list, the signals asked for, the
    // mechanism ("OLD" goes on with what it learned), the frame log, the printer's jobs.
    void Command(InstrumentCommand command) { engine_.Command(command); }
    void SetMode(PollMode mode) { engine_.SetMode(mode); }
    void StartCoefficientPass() { engine_.StartCoefficientPass(); }
    void SetSignalsWanted(const std::array<bool, Line::Polling::SignalsCount + 1>& wanted)
    {
        engine_.SetSignalsWanted(wanted);
    }
    void SetMechanism(Mechanism mechanism);
    void SetDebugLog(bool on) { engine_.SetDebugLog(on); }
    void SetPrinterAddress(int address) { engine_.SetPrinterAddress(address); }
    void SetPrinterClock(const std::array<uint8_t, 2 * Line::Printer::ClockFields>& digits)
    {
        engine_.SetPrinterClock(digits);
    }
    void ReadPrinterHeader() { engine_.ReadPrinterHeader(); }
    void WritePrinterHeader(const std::array<int32_t, Line::Printer::HeaderSize>& codes)
    {
        engine_.WritePrinterHeader(codes);
    }

    // What the conversation knows, and the analyser's values as it sent them.
    const ExchangeState& State() const { return engine_.State(); }
    const ReadingsTable& Readings() const { return table_; }
    // The table itself: the exchange writes it, and the demonstration while the conversation
    // pauses.
    ReadingsTable& Table() { return table_; }

    // ---- the instrument's structure ("OLD") ----
    // The model and its tree as discovery, the description files and the polling left them.
    const TESystem& Model() const { return system_; }
    // The tree's nodes: the structure page expands and collapses them, which has them polled.
    TreeNode& Tree() { return system_.Tree; }
    // With "OLD" running, the next request at once: a variable just expanded is asked for
    // without waiting for the polling second.
    void PollNow();
    // "Выдать доступные типы".
    void RequestTypes() { old_.RequestTypes(); }
    // A description file read into the model; its notes go to `Note`. Polling goes on with it
    // once `DescriptionLoaded` is called.
    DeviceFileResult OpenDescription(const QString& path);
    void DescriptionLoaded() { old_.DescriptionLoaded(); }
    // The system's reason when the model could not be saved as a description file, else empty.
    QString SaveDescription(const QString& path) const { return SaveDeviceFile(path, system_); }
    // The call chosen on the structure page, and "Выполнить" with the grid's values.
    void SelectCall(const CallChoice& choice);
    CallSent ExecuteCall(const QStringList& values) { return ::ExecuteCall(system_, values); }

signals:
    // What the exchange reports (see ExchangeEngine).
    void IdentityRead(const QString& identity);
    void StatusRead(int fuelType, PumpStatus pumpState);
    void Progress(int percent);
    void CoefficientsRead();
    void PrinterJobDone(PrinterJob job);
    void ReceiveStopped(ReceiveFault fault);
    void ErrorCount(int count);
    void Polled(int task, int objectIndex, int path0, int path1);
    void MethodResultRead(const TProtokol& frame);
    // A line of the frame log, under FrameLogHeading: every frame handled while the log is on.
    void FrameLogged(const QString& line);
    // The port search's status changed (`Probe()`).
    void ProbeChanged();
    // Something the debug log should say: limits the instrument ran into, notes of a
    // description file.
    void Note(const QString& text);

private:
    friend struct LinkTestAccess; // tests set up a state directly

    void LogFrame(const TProtokol& frame);

    TESystem system_{QStringLiteral("ARM")};
    ReadingsTable table_;
    ExchangeEngine engine_{system_, table_};
    PortProbe probe_{system_, engine_};
    OldExchange old_{system_}; // discovery and the structure tree's polling
};
