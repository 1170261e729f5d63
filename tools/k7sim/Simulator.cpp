#include "Simulator.h"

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

} // namespace

Simulator::Simulator(const Options& options, Pty& pty, std::FILE* log)
    : pty_(pty), line_(options, Clock::now(), QDateTime::currentDateTime(), log)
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
            line_.SetSilent(!line_.Silent(), Clock::now());
        }
        const auto now = Clock::now();
        ReadFromProgram(now);
        line_.Advance(now);
        WriteToProgram();

        // Sleep until the program sends, the next byte is through the line, or a signal.
        const std::optional<Clock::time_point> next = line_.NextDue();
        timespec wait{};
        timespec* timeout = nullptr;
        if (next) {
            const auto left = std::max(Clock::duration::zero(), *next - Clock::now());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            wait.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
            wait.tv_nsec = static_cast<long>(ns % 1'000'000'000);
            timeout = &wait;
        }
        pollfd p{pty_.MasterFd(),
                 static_cast<short>(POLLIN | (line_.ToProgram().empty() ? 0 : POLLOUT)), 0};
        if (::ppoll(&p, 1, timeout, &waitMask) < 0 && errno != EINTR) {
            std::perror("k7sim: poll");
            return 1;
        }
        // A pseudo-terminal whose other side is closed reports a hang-up at once; do not spin.
        if (p.revents & POLLHUP && !(p.revents & POLLIN)) ::usleep(10'000);
    }

    const Faults::Counts& f = line_.FaultTotals();
    std::fprintf(
        stderr,
        "k7sim: %ld requests, %ld answers, %d frames rejected, %ld requests inside an answer; "
        "faults: %d bytes corrupted, %d dropped, %d garbage bursts\n",
        line_.Requests(), line_.Answers(), line_.RejectedFrames(), line_.RequestsInsideAnswers(),
        f.corrupted, f.dropped, f.bursts);
    return 0;
}

void Simulator::ReadFromProgram(Clock::time_point now)
{
    uint8_t buffer[512];
    for (;;) {
        const ssize_t n = pty_.Read(buffer, sizeof buffer);
        if (n <= 0) return; // nothing more for now (EAGAIN), or no program on the line (EIO)
        line_.FromProgram(buffer, static_cast<size_t>(n), now);
    }
}

void Simulator::WriteToProgram()
{
    const std::vector<uint8_t>& due = line_.ToProgram();
    size_t done = 0;
    while (done < due.size()) {
        const ssize_t n = pty_.Write(due.data() + done, due.size() - done);
        if (n <= 0) break; // the program is not reading; keep the rest for later
        done += static_cast<size_t>(n);
    }
    line_.Taken(done);
}

} // namespace k7sim
