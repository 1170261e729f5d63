/*
 * Opens a pseudo-terminal pair, sets its slave raw, and manages a symbolic link to the slave. Open
 * must succeed before MakeLink, Read or Write, since they use the master descriptor and device
 * path it fills in.
 */
#include "Pty.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace k7sim {

Pty::~Pty()
{
    RemoveLink();
    if (slaveKeeper_ >= 0) ::close(slaveKeeper_);
    if (master_ >= 0) ::close(master_);
}

bool Pty::Open(std::string& error)
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    // On failure master_ may already hold a descriptor; the destructor closes it, so a failed Open
    // leaks nothing.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    devicePath_ = ptsname(master_);
    slaveKeeper_ = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY);
    if (slaveKeeper_ < 0) {
        error = "cannot open " + devicePath_ + ": " + std::strerror(errno);
        return false;
    }
    // Raw from the start: no echo of the program's bytes back to it, no line editing, no
    // translation of CR and LF. The program sets the same when it opens the port.
    termios t{};
    tcgetattr(slaveKeeper_, &t);
    cfmakeraw(&t);
    cfsetspeed(&t, B9600);
    tcsetattr(slaveKeeper_, TCSANOW, &t);
    return true;
}

bool Pty::MakeLink(const std::string& path, std::string& error)
{
    struct stat st {};
    // lstat, not stat, so an existing link is examined itself rather than what it leads to; a
    // dangling link left by a killed run is still seen and replaced.
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            error = path + " exists and is not a symbolic link";
            return false;
        }
        ::unlink(path.c_str());
    }
    if (::symlink(devicePath_.c_str(), path.c_str()) != 0) {
        error = "cannot make the link " + path + ": " + std::strerror(errno);
        return false;
    }
    link_ = path;
    return true;
}

void Pty::RemoveLink()
{
    if (link_.empty()) return;
    char target[4096];
    const ssize_t n = ::readlink(link_.c_str(), target, sizeof target - 1);
    // The link is removed only when its target equals our slave path, so a link another run has
    // since remade to its own device is left alone; readlink does not end the string, hence the
    // explicit length.
    if (n > 0 && std::string(target, static_cast<size_t>(n)) == devicePath_)
        ::unlink(link_.c_str());
    link_.clear();
}

ssize_t Pty::Read(void* buffer, size_t count)
{
    return ::read(master_, buffer, count);
}

ssize_t Pty::Write(const void* buffer, size_t count)
{
    return ::write(master_, buffer, count);
}

} // namespace k7sim
