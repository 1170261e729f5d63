// Arbitrary frames from the line into the answer handlers, in every exchange mode, printer task
// and state the engine can be in, through the ticks: the frames' timing, frames given up and their
// late rests as well. Nothing may crash or reach outside a buffer.
#include "link/Exchange.h"
#include "link/ExchangeTestAccess.h"

#include <QCoreApplication>

namespace {
QCoreApplication* App()
{
    static int argc = 1;
    static char name[] = "fuzz_answers";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return &instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    App();
    if (size < 4) return 0;
    TESystem system;
    ReadingsTable table;
    ExchangeEngine engine(system, table);
    Inside(engine).ExchangeMode = static_cast<PollMode>(data[0] % 6); // also modes never set
    Inside(engine).PrinterTask = data[1] % 5;
    Inside(engine).IdentityRequested = data[2] & 1;
    Inside(engine).CoefficientPassEnding = data[2] & 2;
    Inside(engine).PollPosition = static_cast<int8_t>(data[3]);
    Inside(engine).PrinterAddress =
        (data[2] & 4) ? Line::Printer::AddressOld : Line::Printer::Address;
    for (size_t i = 4; i < size; ++i) {
        if (!system.Receive.PutByte(data[i])) {
            system.Receive = TProtokol(); // a full ring stops the receive tick; start afresh
            continue;
        }
        if (i % 7 == 0)
            ExchangeTestAccess::PollTick(engine); // requests interleave with answers; begun frames
                                                  // are given up
        ExchangeTestAccess::ReceiveTick(engine);
    }
    return 0;
}
