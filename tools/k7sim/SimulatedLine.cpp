/*
 * Runs the program's bytes through one paced queue into a frame receiver, answers each complete
 * request from the instrument, and sends the encoded, fault-injected answer back through a second
 * paced queue into a buffer the program side drains with Taken. Advance drives both directions and
 * handles due request bytes first, so with pacing off and no delay an answer made in that call is
 * already due in the same call. Each frame in and out, and each switch of silence, is logged with
 * the seconds since start.
 */
#include "SimulatedLine.h"

#include "common/Text1251.h"
#include "link/ProtocolNames.h"

namespace k7sim {

namespace {

// "obj 42 met 7 val 0 data 01 01 30 2E 34 35 30 00 |..0.450.|": the data in hex, then as text.
std::string Describe(const Message& m)
{
    char head[64];
    std::snprintf(head, sizeof head, "obj %3d met %3d val %6d data", m.object, m.method,
                  m.SignedValue());
    std::string line = head;
    for (uint8_t b : m.data) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", b);
        line += hex;
    }
    QString text = Text1251::Decode(QByteArray(reinterpret_cast<const char*>(m.data.data()),
                                               static_cast<qsizetype>(m.data.size())));
    // Characters below 32 become dots so that a NUL or line break in the data cannot break the log
    // line.
    for (QChar& c : text)
        if (c.unicode() < 32) c = u'.';
    return line + " |" + text.toStdString() + "|";
}

} // namespace

SimulatedLine::SimulatedLine(const LineOptions& options, Clock::time_point start,
                             const QDateTime& wallStart, std::FILE* log)
    : options_(options), log_(log), start_(start), wallStart_(wallStart),
      instrument_(options.seed, wallStart_, options.identity, options.description),
      faults_(options.faults, options.seed), toInstrument_(options.pace ? PacedQueue::LineRate : 0),
      toProgram_(options.pace ? PacedQueue::LineRate : 0), silent_(options.silent)
{
}

void SimulatedLine::FromProgram(const uint8_t* bytes, size_t count, Clock::time_point now)
{
    toInstrument_.Push(bytes, count, now);
}

void SimulatedLine::Advance(Clock::time_point now)
{
    for (uint8_t byte : toInstrument_.TakeDue(now))
        Receive(byte, now);
    const auto due = toProgram_.TakeDue(now);
    toProgramSide_.insert(toProgramSide_.end(), due.begin(), due.end());
}

std::optional<SimulatedLine::Clock::time_point> SimulatedLine::NextDue() const
{
    std::optional<Clock::time_point> next = toInstrument_.NextDue();
    // The earlier of the two directions wins; either may be empty, and the result is empty only
    // when both are.
    if (const auto out = toProgram_.NextDue(); out && (!next || *out < *next)) next = out;
    return next;
}

void SimulatedLine::Taken(size_t count)
{
    // Clamped, so a count larger than what is buffered simply empties it.
    count = std::min(count, toProgramSide_.size());
    toProgramSide_.erase(toProgramSide_.begin(),
                         toProgramSide_.begin() + static_cast<std::ptrdiff_t>(count));
}

void SimulatedLine::SetSilent(bool silent, Clock::time_point now)
{
    silent_ = silent;
    if (log_) {
        std::fprintf(log_, "%8.3f --- answers %s\n",
                     std::chrono::duration<double>(now - start_).count(), silent_ ? "off" : "on");
        std::fflush(log_);
    }
}

void SimulatedLine::Receive(uint8_t byte, Clock::time_point now)
{
    // Frames are taken out after every byte, so the ring never holds more than one frame plus
    // noise; should it still fill up, start afresh rather than stall.
    if (!receiver_.PutByte(byte)) {
        // The checksum-error count is carried over the reset so RejectedFrames keeps its total;
        // the byte that did not fit is then fed to the fresh receiver.
        const int errors = receiver_.ChecksumErrors;
        receiver_ = TProtokol();
        receiver_.ChecksumErrors = errors;
        receiver_.PutByte(byte);
    }
    while (receiver_.NextFrame()) {
        if (!receiver_.RequestKind) continue; // another instrument's answer, not for us
        Message request{
            receiver_.Object, receiver_.Method, receiver_.Value,
            std::vector<uint8_t>(receiver_.Data, receiver_.Data + receiver_.DataBytes())};
        Handle(request, now);
    }
}

void SimulatedLine::Handle(const Message& request, Clock::time_point now)
{
    ++requests_;
    // The program asked again before the whole of the last answer had reached it.
    const bool inside = AnswerUnderway();
    if (inside) ++midAnswer_;
    // With steady the instrument is always asked at wallStart, so its answers do not drift;
    // otherwise it sees the wall start moved on by the steady-clock time since start.
    const auto elapsed = options_.steady
                             ? std::chrono::milliseconds(0)
                             : std::chrono::duration_cast<std::chrono::milliseconds>(now - start_);
    const std::optional<Message> answer =
        instrument_.Answer(request, wallStart_.addMSecs(elapsed.count()));
    // A request with no answer, or one that comes while silent, is counted and logged, but nothing
    // goes on the line and answers_ stays as it was.
    if (!answer) {
        Log(now, "in ", request, "  (no answer)");
        return;
    }
    if (silent_) {
        Log(now, "in ", request, "  (silent)");
        return;
    }
    Log(now, "in ", request, inside ? "  (inside an answer)" : "");

    TProtokol frame;
    frame.Object = answer->object;
    frame.Method = answer->method;
    frame.Value = answer->value;
    // Data beyond TProtokol::MaxData is cut off rather than written past frame.Data.
    frame.Length = static_cast<uint8_t>(std::min<size_t>(answer->data.size(), TProtokol::MaxData));
    std::copy_n(answer->data.begin(), frame.Length, frame.Data);
    const std::vector<uint8_t> bytes =
        faults_.Apply(frame.Encode(TProtokol::ReplyStart, Line::Address::Analyser));
    const auto ready = now + std::chrono::milliseconds(options_.delayMs);
    if (options_.burstMs > 0 && bytes.size() > 1) {
        // As a USB or Bluetooth adapter hands bytes over: the first half, a pause, the rest.
        const size_t half = bytes.size() / 2;
        toProgram_.Push(bytes.data(), half, ready);
        // The second half starts only after the first has left the line, plus the pause: a 20-byte
        // answer ready at t on an idle paced line with burstMs 50 has byte 10 through near t+10.4
        // ms and byte 11 due near t+61.5 ms.
        toProgram_.Push(bytes.data() + half, bytes.size() - half,
                        std::max(ready, toProgram_.FreeAt()) +
                            std::chrono::milliseconds(options_.burstMs));
    } else {
        toProgram_.Push(bytes, ready);
    }
    ++answers_;

    std::string note;
    const Faults::Counts& f = faults_.Last();
    if (f.corrupted || f.dropped || f.bursts) {
        char text[96];
        std::snprintf(text, sizeof text, "  (%d corrupted, %d dropped, %d garbage bytes before)",
                      f.corrupted, f.dropped, f.burstBytes);
        note = text;
    }
    Log(now, "out", *answer, note);
}

void SimulatedLine::Log(Clock::time_point now, const char* direction, const Message& message,
                        const std::string& note)
{
    if (!log_) return;
    std::fprintf(log_, "%8.3f %s %s%s\n", std::chrono::duration<double>(now - start_).count(),
                 direction, Describe(message).c_str(), note.c_str());
    std::fflush(log_);
}

} // namespace k7sim
