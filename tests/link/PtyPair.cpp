/*
 * Provides the pseudo-terminal pair the tests use as a serial line. The constructor opens the
 * master, grants and unlocks it, records the slave's path and opens the slave itself in raw mode.
 * If the master fails to open or to be granted and unlocked, master_ stays −1 and ok() reports
 * false. write() loops until every byte is written, and read() collects bytes within a deadline.
 * The destructor closes both ends.
 */
#include "PtyPair.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) return;
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
        ::close(master_);
        master_ = -1;
        return;
    }
    path_ = QString::fromLocal8Bit(ptsname(master_));
    // Holding the slave open keeps the pair alive while the code under test has its own descriptor
    // closed.
    slaveKeeper_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    termios t{};
    tcgetattr(slaveKeeper_, &t);
    // Raw mode switches off echo and line translation, so bytes pass through unchanged in both
    // directions.
    cfmakeraw(&t);
    tcsetattr(slaveKeeper_, TCSANOW, &t);
}

PtyPair::~PtyPair()
{
    closeMaster();
    if (slaveKeeper_ >= 0) ::close(slaveKeeper_);
}

void PtyPair::closeMaster()
{
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

void PtyPair::write(const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        // A write interrupted by a signal is retried. Any other error, or a zero count, ends the
        // write and leaves the rest unsent.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

std::vector<uint8_t> PtyPair::read(int timeoutMs, size_t max)
{
    std::vector<uint8_t> out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < max) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) break;
        pollfd p{master_, POLLIN, 0};
        // Each poll waits only for the time left before the deadline. A timeout or an error ends
        // the read with whatever has been collected.
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
        uint8_t buf[512];
        // The read never takes more than the buffer holds or than max still allows.
        const ssize_t n = ::read(master_, buf, std::min(sizeof buf, max - out.size()));
        if (n <= 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    return out;
}
