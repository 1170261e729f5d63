#pragma once
// The simulator's end of the serial line: the master side of a pseudo-terminal. The program opens
// the slave device (or the stable link made to it) as its serial port. The simulator keeps the
// slave open itself as well, so the line stays up while the program closes and reopens its port.

#include <string>
#include <sys/types.h>

namespace k7sim {

class Pty {
public:
    Pty() = default;
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // Opens the pair in raw mode, non-blocking on our side. False with a reason on failure.
    bool Open(std::string& error);
    // Makes `path` a symbolic link to the slave device. An old link there (left by a killed run)
    // is replaced; any other file is not touched.
    bool MakeLink(const std::string& path, std::string& error);
    // Removes the link if it still leads to our device.
    void RemoveLink();

    const std::string& DevicePath() const { return devicePath_; }
    int MasterFd() const { return master_; }

    // As read(2) and write(2) on the master side.
    ssize_t Read(void* buffer, size_t count);
    ssize_t Write(const void* buffer, size_t count);

private:
    int master_ = -1;
    int slaveKeeper_ = -1;
    std::string devicePath_;
    std::string link_;
};

} // namespace k7sim
