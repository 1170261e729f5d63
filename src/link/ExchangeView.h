#pragma once
// What the exchange reports to the rest of the program. The main window implements it; tests
// record it. Events carry values only: what they look like on screen is decided above the link.
// Every call has a do-nothing default so an implementation only overrides what it uses.

#include <QString>
#include <cstdint>

class TProtokol;

enum class PumpStatus : int32_t;

// The printer jobs of exchange mode 4; 0 is the clock reading that runs between jobs.
enum class PrinterJob { ReadClock = 0, SetClock = 1, ReadHeader = 2, WriteHeader = 3 };

// Why the receive step stopped early.
enum class ReceiveFault { RingFull, ErrorAnswer };

class ExchangeView {
public:
    virtual ~ExchangeView() = default;

    // The analyser answered the identity request with its type and number (may be blank).
    virtual void IdentityRead(const QString& /*identity*/) {}
    // Fuel type and pump state after an answer in the readings mode.
    virtual void StatusRead(int /*fuelType*/, PumpStatus /*pumpState*/) {}
    // Progress of a coefficient pass or a printer job, 0..100; 0 again when it ends.
    virtual void Progress(int /*percent*/) {}
    // The last answer of a coefficient pass arrived: the coefficients are in the readings table.
    virtual void CoefficientsRead() {}
    // A printer job ended; after ReadHeader the header codes are in the state.
    virtual void PrinterJobDone(PrinterJob /*job*/) {}
    virtual void ReceiveStopped(ReceiveFault /*fault*/) {}
    virtual void ShowErrorCount(int /*count*/) {}
    virtual void ShowTask(int /*task*/, int /*objectIndex*/, int /*path0*/, int /*path1*/) {}
    virtual void ShowMethodResult(const TProtokol& /*frame*/) {}
    virtual void LogFrame(const TProtokol& /*frame*/) {}
};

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
