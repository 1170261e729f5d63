#pragma once
// A pseudo-terminal pair for tests: the program opens the device path as its serial port, the
// test plays the analyser on the master side.

#include <QString>
#include <cstdint>
#include <vector>

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return master_ >= 0; }
    QString devicePath() const { return path_; }

    void write(const std::vector<uint8_t>& bytes);
    // Whatever arrives within the time, at most max bytes.
    std::vector<uint8_t> read(int timeoutMs, size_t max = 4096);
    void closeMaster();

private:
    int master_ = -1;
    int slaveKeeper_ = -1; // keeps the pair alive while the port under test is closed
    QString path_;
};
