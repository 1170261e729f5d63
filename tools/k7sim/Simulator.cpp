#include "Simulator.h"

#include "common/Text1251.h"
#include "link/ProtocolNames.h"

#include <cerrno>
#include <poll.h>

namespace k7sim {

namespace {

volatile std::sig_atomic_t stopRequested = 0;
volatile std::sig_atomic_t silenceToggled = 0;

void OnSignal(int signal)
{
    if (signal == SIGUSR1)
        silenceToggled = 1;
    else
        stopRequested = 1;
}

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
    for (QChar& c : text)
        if (c.unicode() < 32) c = u'.';
    return line + " |" + text.toStdString() + "|";
}

} // namespace

Simulator::Simulator(const Options& options, Pty& pty, std::FILE* log)
    : options_(options), pty_(pty), log_(log), start_(Clock::now()),
      wallStart_(QDateTime::currentDateTime()),
      instrument_(options.seed, wallStart_, options.identity, options.description),
      faults_(options.faults, options.seed), toInstrument_(options.pace ? PacedQueue::LineRate : 0),
      toProgram_(options.pace ? PacedQueue::LineRate : 0), silent_(options.silent)
{
}

void Simulator::CatchSignals(sigset_t& waitMask)
{
    sigset_t caught;
    sigemptyset(&caught);
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGUSR1})
        sigaddset(&caught, s);
    // Blocked except while waiting, so a signal can never slip in between a check and the wait.
    sigprocmask(SIG_BLOCK, &caught, &waitMask);
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGUSR1})
        sigdelset(&waitMask, s);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGUSR1})
        sigaction(s, &action, nullptr);
}

int Simulator::Run(const sigset_t& waitMask)
{
    while (!stopRequested) {
        if (silenceToggled) {
            silenceToggled = 0;
            silent_ = !silent_;
            if (log_) {
                std::fprintf(log_, "%8.3f --- answers %s\n",
                             std::chrono::duration<double>(Clock::now() - start_).count(),
                             silent_ ? "off" : "on");
                std::fflush(log_);
            }
        }
        const auto now = Clock::now();
        ReadFromProgram(now);
        for (uint8_t byte : toInstrument_.TakeDue(now))
            Receive(byte, now);
        const auto due = toProgram_.TakeDue(now);
        unwritten_.insert(unwritten_.end(), due.begin(), due.end());
        WriteToProgram();

        // Sleep until the program sends, the next byte is through the line, or a signal.
        std::optional<Clock::time_point> next = toInstrument_.NextDue();
        if (const auto out = toProgram_.NextDue(); out && (!next || *out < *next)) next = out;
        timespec wait{};
        timespec* timeout = nullptr;
        if (next) {
            const auto left = std::max(Clock::duration::zero(), *next - Clock::now());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            wait.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
            wait.tv_nsec = static_cast<long>(ns % 1'000'000'000);
            timeout = &wait;
        }
        pollfd p{pty_.MasterFd(), static_cast<short>(POLLIN | (unwritten_.empty() ? 0 : POLLOUT)),
                 0};
        if (::ppoll(&p, 1, timeout, &waitMask) < 0 && errno != EINTR) {
            std::perror("k7sim: poll");
            return 1;
        }
        // A pseudo-terminal whose other side is closed reports a hang-up at once; do not spin.
        if (p.revents & POLLHUP && !(p.revents & POLLIN)) ::usleep(10'000);
    }

    const Faults::Counts& f = faults_.Total();
    std::fprintf(
        stderr,
        "k7sim: %ld requests, %ld answers, %d frames rejected, %ld requests inside an answer; "
        "faults: %d bytes corrupted, %d dropped, %d garbage bursts\n",
        requests_, answers_, receiver_.ChecksumErrors, midAnswer_, f.corrupted, f.dropped,
        f.bursts);
    return 0;
}

void Simulator::ReadFromProgram(Clock::time_point now)
{
    uint8_t buffer[512];
    for (;;) {
        const ssize_t n = pty_.Read(buffer, sizeof buffer);
        if (n <= 0) return; // nothing more for now (EAGAIN), or no program on the line (EIO)
        toInstrument_.Push(buffer, static_cast<size_t>(n), now);
    }
}

void Simulator::Receive(uint8_t byte, Clock::time_point now)
{
    // Frames are taken out after every byte, so the ring never holds more than one frame plus
    // noise; should it still fill up, start afresh rather than stall.
    if (!receiver_.PutByte(byte)) {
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

void Simulator::Handle(const Message& request, Clock::time_point now)
{
    ++requests_;
    // The program asked again before the whole of the last answer had reached it.
    const bool inside = !toProgram_.Empty() || !unwritten_.empty();
    if (inside) ++midAnswer_;
    const auto elapsed = options_.steady
                             ? std::chrono::milliseconds(0)
                             : std::chrono::duration_cast<std::chrono::milliseconds>(now - start_);
    const std::optional<Message> answer =
        instrument_.Answer(request, wallStart_.addMSecs(elapsed.count()));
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
    frame.Length = static_cast<uint8_t>(std::min<size_t>(answer->data.size(), TProtokol::MaxData));
    std::copy_n(answer->data.begin(), frame.Length, frame.Data);
    const std::vector<uint8_t> bytes =
        faults_.Apply(frame.Encode(TProtokol::ReplyStart, Line::Address::Analyser));
    const auto ready = now + std::chrono::milliseconds(options_.delayMs);
    if (options_.burstMs > 0 && bytes.size() > 1) {
        // As a USB or Bluetooth adapter hands bytes over: the first half, a pause, the rest.
        const size_t half = bytes.size() / 2;
        toProgram_.Push(bytes.data(), half, ready);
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

void Simulator::WriteToProgram()
{
    size_t done = 0;
    while (done < unwritten_.size()) {
        const ssize_t n = pty_.Write(unwritten_.data() + done, unwritten_.size() - done);
        if (n <= 0) break; // the program is not reading; keep the rest for later
        done += static_cast<size_t>(n);
    }
    unwritten_.erase(unwritten_.begin(), unwritten_.begin() + static_cast<std::ptrdiff_t>(done));
}

void Simulator::Log(Clock::time_point now, const char* direction, const Message& message,
                    const std::string& note)
{
    if (!log_) return;
    std::fprintf(log_, "%8.3f %s %s%s\n", std::chrono::duration<double>(now - start_).count(),
                 direction, Describe(message).c_str(), note.c_str());
    std::fflush(log_);
}

} // namespace k7sim
