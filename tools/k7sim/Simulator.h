#pragma once
// k7sim's line on its pseudo-terminal: reads the program's bytes from the pseudo-terminal into the
// simulated line (SimulatedLine: line rate, the instrument's answers, the faults) and writes the
// answers that came through it back. One poll loop, no threads; it runs until SIGTERM, SIGINT or
// SIGHUP. SIGUSR1 switches the answers off and on again (a cable pulled and put back).

#include "Pty.h"
#include "SimulatedLine.h"

#include <csignal>
#include <cstdio>
#include <string>

namespace k7sim {

struct Options : LineOptions {
    std::string link; // stable symbolic link to the device, or empty
    std::string log;  // frame log: a file, "-" for standard output, empty for none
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
    using Clock = SimulatedLine::Clock;

    void ReadFromProgram(Clock::time_point now);
    void WriteToProgram();

    Pty& pty_;
    SimulatedLine line_;
};

} // namespace k7sim
