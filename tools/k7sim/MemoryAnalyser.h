#pragma once
// k7sim's instrument in the program's own process: the simulated line (SimulatedLine) behind the
// program's serial device interface, in place of a pseudo-terminal. The program's port opens it
// as it would open a device, writes its requests into it and is told when answer bytes arrive,
// with the line's timing (paced at 9600 baud unless told otherwise), the faults, the late and the
// two-piece answers of k7sim's options. So the link and the engine run against the analyser
// without a pseudo-terminal, on any system. The analyser lives on while the program closes and
// opens its port, as k7sim does; it can be silenced, and unplugged and plugged in again.

#include "SimulatedLine.h"

#include "link/Serial.h"

#include <QTimer>
#include <memory>

namespace k7sim {

class MemoryAnalyser {
public:
    // The device name its ports lead to.
    static const QString DeviceName;

    // It outlives the ports made with it.
    explicit MemoryAnalyser(const LineOptions& options = {}, std::FILE* log = nullptr);
    ~MemoryAnalyser();
    MemoryAnalyser(const MemoryAnalyser&) = delete;
    MemoryAnalyser& operator=(const MemoryAnalyser&) = delete;

    // A port whose COM<number> leads to this analyser; not opened yet.
    std::unique_ptr<TSerial> MakePort(int number = 1);
    // What a port makes its device with when it opens: this analyser's end of the line where
    // the port map names `DeviceName`, no device elsewhere. One device at a time holds it, as
    // one program holds a line.
    TSerial::DeviceMaker Devices();

    // The answers off or on (k7sim's SIGUSR1).
    void SetSilent(bool silent);
    // The adapter pulled: an open device reports that it went away and opening fails, until
    // it is plugged in again.
    void Unplug();
    void PlugIn();
    bool Held() const { return attached_ != nullptr; }

    const SimulatedLine& Line() const { return line_; }

private:
    class Device;

    // The line up to now: answer bytes through it are reported to the device.
    void Due();
    // The timer set for the next byte through the line.
    void Schedule();
    void Kick() { timer_.start(0); }

    SimulatedLine line_;
    Device* attached_ = nullptr;
    Device* gonePending_ = nullptr; // pulled out from under a port that has not been told yet
    bool plugged_ = true;
    QTimer timer_;
};

} // namespace k7sim
