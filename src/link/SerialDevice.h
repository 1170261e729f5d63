#pragma once
// One open serial device as the system offers it, under `TSerial`. Two of them exist:
//   - the terminal device of a Unix system, driven directly: it can stop listening while the
//     bytes of a frame are still on their way, so the program is not woken for every byte;
//   - Qt's QSerialPort, for Windows (and for tests of that path on any system).
// Both open 8-N-1 without flow control, with DTR and RTS off, read without ever waiting, and
// report arriving bytes and the device going away through one callback from the event loop.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class SerialDevice {
public:
    enum class Kind { System, Qt };
    enum class WriteResult { Written, Failed, Gone };

    virtual ~SerialDevice() = default;

    // Empty when the device is open, otherwise why not, in the system's words.
    virtual QString Open(const QString& path, int32_t baud) = 0;
    // Safe inside the device's own callback.
    virtual void Close() = 0;
    // Takes in what the system holds, without waiting; the bytes ready to read.
    virtual int64_t Pull() = 0;
    // At most `max` of the bytes taken in.
    virtual int64_t Read(uint8_t* buffer, int64_t max) = 0;
    // The whole of `bytes` on the line within `timeoutMs`, or nothing more of them.
    virtual WriteResult Write(const uint8_t* bytes, int64_t count, int timeoutMs) = 0;
    // The device said it went away: end of file, hang-up or a read error.
    virtual bool Gone() const = 0;
    // Called from the event loop when bytes arrive or the device goes away (the Qt device may
    // call it from inside Pull and Write as well).
    virtual void SetNotify(std::function<void()> notify) = 0;
    // Whether arriving bytes are reported at all. A device that cannot stop listening ignores
    // false; bytes that arrive meanwhile wait for the next Pull either way.
    virtual void Listen(bool on) = 0;
    // Whether Listen(false) has an effect.
    virtual bool CanStopListening() const = 0;

    // The system's own device where there is one, QSerialPort otherwise.
    static std::unique_ptr<SerialDevice> Make(Kind kind);
};

std::unique_ptr<SerialDevice> MakeQtSerialDevice();
#ifdef Q_OS_UNIX
std::unique_ptr<SerialDevice> MakeUnixSerialDevice();
#endif
