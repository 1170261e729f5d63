#pragma once
// What the exchange's reports carry, in a header of its own so that readers of the reports (the
// printer page's texts, the link's look) need not read the engine. The reports themselves are
// Qt signals of the engine, and of the link (AnalyserLink) for everyone above src/link. Events
// carry values only: what they look like on screen is decided above the link.

#include <cstdint>

class TProtokol;

enum class PumpStatus : int32_t;

// The printer jobs of exchange mode 4; 0 is the clock reading that runs between jobs.
enum class PrinterJob { ReadClock = 0, SetClock = 1, ReadHeader = 2, WriteHeader = 3 };

// Why the receive step stopped early.
enum class ReceiveFault { RingFull, ErrorAnswer };

// The self-describing exchange ("OLD"): it plugs into the same poll and receive step.
class OldMechanism {
public:
    virtual ~OldMechanism() = default;
    // Composes and sends one request; false when nothing was due.
    virtual bool PollOld() = 0;
    // Handles the frame in the receive frame: 0 go on, 2 error answer, 3 method result,
    // 4 answer about an unknown object (the receive step ends on 2..4).
    virtual int DispatchOld() = 0;
};
