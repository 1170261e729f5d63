#pragma once
// The serial line between the program and the simulated instrument, with no I/O of its own: the
// program's bytes go in, go through the line at line rate, are taken out as requests with the
// frame codec and answered by the instrument; the answers go back at line rate, through the
// fault injection, late or in two pieces if asked, and come out as bytes for the program. Time
// is always handed in. k7sim puts it on a pseudo-terminal (Simulator); MemoryAnalyser puts it
// behind the program's serial device interface, in the program's own process.

#include "Faults.h"
#include "Instrument.h"
#include "PacedQueue.h"

#include "link/Protokol.h"

#include <QDateTime>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace k7sim {

// What the line and the instrument behind it do.
struct LineOptions {
    bool pace = true; // 960 bytes per second in both directions
    FaultRates faults;
    int delayMs = 0;     // extra time before each answer
    int burstMs = 0;     // answers in two pieces with this pause between them (0: whole)
    bool silent = false; // never answer
    uint32_t seed = 1;
    bool steady = false; // the instrument's time stands at the start: values never drift
    QByteArray identity = Instrument::DefaultIdentity(); // Windows-1251
    Description description = Description::Builtin();    // what it tells about itself
};

class SimulatedLine {
public:
    using Clock = PacedQueue::Clock;

    // `start` is when the line and the instrument were switched on (`wallStart` on the wall
    // clock); `log`, when given, gets one line per frame in and out.
    SimulatedLine(const LineOptions& options, Clock::time_point start,
                  const QDateTime& wallStart = QDateTime::currentDateTime(),
                  std::FILE* log = nullptr);

    // The program's bytes, sent at `now`: they reach the instrument at line rate.
    void FromProgram(const uint8_t* bytes, size_t count, Clock::time_point now);
    // The line up to `now`: the requests through it are answered, and the answer bytes through
    // it join `ToProgram`.
    void Advance(Clock::time_point now);
    // When the next byte is through the line, in either direction; nothing when none is on it.
    std::optional<Clock::time_point> NextDue() const;
    // The answer bytes through the line that the program's side has not taken yet.
    const std::vector<uint8_t>& ToProgram() const { return toProgramSide_; }
    void Taken(size_t count);
    // Whether an answer is still on its way or not taken yet.
    bool AnswerUnderway() const { return !toProgram_.Empty() || !toProgramSide_.empty(); }

    // The answers off or on again (k7sim's SIGUSR1: a cable pulled and put back).
    bool Silent() const { return silent_; }
    void SetSilent(bool silent, Clock::time_point now);

    long Requests() const { return requests_; }
    long Answers() const { return answers_; }
    long RequestsInsideAnswers() const { return midAnswer_; }
    int RejectedFrames() const { return receiver_.ChecksumErrors; }
    const Faults::Counts& FaultTotals() const { return faults_.Total(); }
    const Instrument& Analyser() const { return instrument_; }

private:
    void Receive(uint8_t byte, Clock::time_point now);
    void Handle(const Message& request, Clock::time_point now);
    void Log(Clock::time_point now, const char* direction, const Message& message,
             const std::string& note);

    LineOptions options_;
    std::FILE* log_;
    Clock::time_point start_;
    QDateTime wallStart_;
    Instrument instrument_;
    Faults faults_;
    PacedQueue toInstrument_;
    PacedQueue toProgram_;
    std::vector<uint8_t> toProgramSide_; // through the line, not taken by the program yet
    TProtokol receiver_;
    bool silent_;
    long requests_ = 0;
    long answers_ = 0;
    long midAnswer_ = 0; // requests that came while an answer was still on its way
};

} // namespace k7sim
