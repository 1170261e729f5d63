#pragma once
// The program's only access to the serial line: 9600 8-N-1, no flow control, DTR and RTS off,
// reads that return at once with what is queued, writes abandoned after 5 seconds. It never shows
// a message; failures come back as false or 0 and the callers decide what the user sees.

#include "link/PortMap.h"
#include "link/SerialDevice.h"

#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

class TSerial {
public:
    static constexpr int WriteTimeoutMs = 5000;
    // Makes the device a port opens (the system's own, QSerialPort, or one a test provides).
    using DeviceMaker = std::function<std::unique_ptr<SerialDevice>()>;

    explicit TSerial(PortMap map = PortMap(), SerialDevice::Kind kind = SerialDevice::Kind::System);
    // A port on devices of `make`: the device a map's name leads to is what `make` returns.
    TSerial(PortMap map, DeviceMaker make);
    ~TSerial();
    TSerial(const TSerial&) = delete;
    TSerial& operator=(const TSerial&) = delete;

    // Opens COM<number> through the port map, read again for adapters plugged in since the last
    // open. On an open port: nothing changes, true. The number is stored even when the open
    // fails.
    bool Open(int32_t number, int32_t baud);
    bool Close();
    // Bytes received and not yet read; 0 when closed.
    uint32_t BytesWaiting();
    // At most maxCount of the waiting bytes, never waiting for more.
    uint32_t Read(uint8_t* buffer, uint16_t maxCount);
    // Bytes written, 0 on failure or when the line did not take them within 5 seconds.
    uint32_t Write(const uint8_t* buffer, uint16_t count);
    bool IsOpen() const { return open_; }
    // The port closed because its device went away (not because it was closed); cleared by the
    // next Open or Close.
    bool WasLost() const { return lost_; }
    // Why the last Open failed, in the system's words; empty after a successful open.
    QString OpenError() const { return openError_; }

    int32_t PortNumber() const { return portNumber_; }
    QString DevicePath() const { return device_; }
    const PortMap& Map() const { return map_; }
    // The map with the device folder read again (adapters plugged in since).
    const PortMap& RefreshedMap()
    {
        map_.Refresh();
        return map_;
    }
    void SetMap(PortMap map) { map_ = std::move(map); }

    // Called from the event loop when bytes arrive (with the Qt device also from inside
    // BytesWaiting and Read).
    void SetDataCallback(std::function<void()> callback);
    // Called once when the device goes away under an open port.
    void SetLostCallback(std::function<void()> callback) { lostCallback_ = std::move(callback); }

    // The reader needs `count` more bytes before anything it waits for can be complete: the next
    // report comes once they can have crossed the line (10 bits a byte at the line's rate), not
    // for each of them. Bytes that come sooner wait in the system; fewer than that are reported
    // then too, and the next byte after that wakes the reader at once. 1 or less: report every
    // byte as it comes. Where the device cannot stop listening this changes nothing. True when
    // the report comes once, at that time (the port is not listening until then).
    bool ExpectBytes(int count);

    // Bytes moved since creation, for the line's figures.
    uint64_t TotalRead() const { return totalRead_; }
    uint64_t TotalWritten() const { return totalWritten_; }

private:
    void Lost(); // the device went away under us (adapter pulled, other end closed)
    void Notified();
    void ExpectationDue();

    PortMap map_;
    DeviceMaker make_;
    std::unique_ptr<SerialDevice> port_;
    bool open_ = false;
    bool lost_ = false;
    int32_t baud_ = 9600;
    QString openError_;
    std::function<void()> lostCallback_;
    int32_t portNumber_ = 0;
    QString device_;
    std::function<void()> dataCallback_;
    QTimer expectation_; // the time the expected bytes take on the line
    uint64_t totalRead_ = 0;
    uint64_t totalWritten_ = 0;
};
