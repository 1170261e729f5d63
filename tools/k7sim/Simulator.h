#pragma once
// The line between the program and the simulated instrument: reads the program's bytes from the
// pseudo-terminal, lets them through at line rate, takes the requests out with the frame codec,
// has the instrument answer them and sends the answers back at line rate, through the fault
// injection, late if asked. One poll loop, no threads; it runs until SIGTERM, SIGINT or SIGHUP.
// SIGUSR1 switches the answers off and on again (a cable pulled and put back).

#include "Faults.h"
#include "Instrument.h"
#include "PacedQueue.h"
#include "Pty.h"

#include "link/Protokol.h"

#include <csignal>
#include <cstdio>
#include <string>

namespace k7sim {

struct Options {
    std::string link; // stable symbolic link to the device, or empty
    bool pace = true; // 960 bytes per second in both directions
    FaultRates faults;
    int delayMs = 0;     // extra time before each answer
    int burstMs = 0;     // answers in two pieces with this pause between them (0: whole)
    bool silent = false; // never answer
    std::string log;     // frame log: a file, "-" for standard output, empty for none
    uint32_t seed = 1;
    bool steady = false; // the instrument's time stands at the start: values never drift
    QByteArray identity = Instrument::DefaultIdentity(); // Windows-1251
    Description description = Description::Builtin();    // what it tells about itself
};

class Simulator {
public:
    Simulator(const Options& options, Pty& pty, std::FILE* log);

    // Blocks the stop signals and SIGUSR1 and installs their handlers; `waitMask` receives the
    // mask to wait with, under which they are delivered.
    static void CatchSignals(sigset_t& waitMask);

    // Returns the process exit code.
    int Run(const sigset_t& waitMask);

private:
    using Clock = PacedQueue::Clock;

    void ReadFromProgram(Clock::time_point now);
    void Receive(uint8_t byte, Clock::time_point now);
    void Handle(const Message& request, Clock::time_point now);
    void WriteToProgram();
    void Log(Clock::time_point now, const char* direction, const Message& message,
             const std::string& note);

    Options options_;
    Pty& pty_;
    std::FILE* log_;
    Clock::time_point start_;
    QDateTime wallStart_;
    Instrument instrument_;
    Faults faults_;
    PacedQueue toInstrument_;
    PacedQueue toProgram_;
    std::vector<uint8_t> unwritten_; // due bytes the pseudo-terminal did not take yet
    TProtokol receiver_;
    bool silent_;
    long requests_ = 0;
    long answers_ = 0;
    long midAnswer_ = 0; // requests that came while an answer was still on its way
};

} // namespace k7sim
