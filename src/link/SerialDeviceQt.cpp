// The serial device through QSerialPort: the one on Windows.
#include "link/SerialDevice.h"

#include <QDeadlineTimer>
#include <QSerialPort>

namespace {

// A read error, end of file or hang-up means the device is gone.
bool GoneError(QSerialPort::SerialPortError error)
{
    return error == QSerialPort::ResourceError || error == QSerialPort::DeviceNotFoundError ||
           error == QSerialPort::ReadError;
}

class QtSerialDevice final : public SerialDevice {
public:
    QString Open(const QString& path, int32_t baud) override
    {
        Close();
        gone_ = false;
        auto port = std::make_unique<QSerialPort>();
        port->setPortName(path);
        port->setBaudRate(baud);
        port->setDataBits(QSerialPort::Data8);
        port->setParity(QSerialPort::NoParity);
        port->setStopBits(QSerialPort::OneStop);
        port->setFlowControl(QSerialPort::NoFlowControl);
        if (!port->open(QIODevice::ReadWrite)) return port->errorString();
        // Modem lines off. A pseudo-terminal has none and refuses; that is not a reason to fail.
        port->setDataTerminalReady(false);
        port->setRequestToSend(false);
        port->clear(QSerialPort::Input); // nothing from before the port was ours
        port->clearError();
        QObject::connect(port.get(), &QSerialPort::readyRead, [this] { Notify(); });
        // A hung-up line keeps reporting itself readable with nothing to read; the owner closes
        // at the first sign.
        QObject::connect(port.get(), &QSerialPort::errorOccurred,
                         [this](QSerialPort::SerialPortError error) {
                             if (!GoneError(error) || !port_ || !port_->isOpen()) return;
                             gone_ = true;
                             Notify();
                         });
        port_ = std::move(port);
        return {};
    }

    void Close() override
    {
        // The port object stays until the next Open: this may run inside one of its signals.
        if (port_ && port_->isOpen()) port_->close();
    }

    int64_t Pull() override
    {
        if (!port_ || !port_->isOpen()) return 0;
        Busy busy(*this);
        // Pull whatever the driver holds into the port's buffer without waiting.
        port_->waitForReadyRead(0);
        if (!port_->isOpen()) return 0;
        if (GoneError(port_->error()))
            gone_ = true;
        else
            port_->clearError();
        return port_->bytesAvailable();
    }

    int64_t Read(uint8_t* buffer, int64_t max) override
    {
        if (!port_ || !port_->isOpen()) return 0;
        Busy busy(*this);
        const qint64 got = port_->read(reinterpret_cast<char*>(buffer), max);
        if (GoneError(port_->error())) gone_ = true;
        return std::max<qint64>(got, 0);
    }

    WriteResult Write(const uint8_t* bytes, int64_t count, int timeoutMs) override
    {
        if (!port_ || !port_->isOpen()) return WriteResult::Failed;
        Busy busy(*this);
        port_->clearError();
        if (port_->write(reinterpret_cast<const char*>(bytes), count) != count) {
            port_->clear(QSerialPort::Output);
            return WriteResult::Failed;
        }
        // Push the bytes to the driver now instead of waiting for the event loop.
        QDeadlineTimer deadline(timeoutMs);
        while (port_->isOpen() && port_->bytesToWrite() > 0) {
            if (!port_->waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
                const auto error = port_->error();
                // Drop what the line did not take so the next frame does not follow a broken one.
                if (port_->isOpen()) port_->clear(QSerialPort::Output);
                if (error == QSerialPort::ResourceError) {
                    gone_ = true;
                    return WriteResult::Gone;
                }
                return WriteResult::Failed;
            }
        }
        return port_->isOpen() ? WriteResult::Written : WriteResult::Gone;
    }

    bool Gone() const override { return gone_; }
    void SetNotify(std::function<void()> notify) override { notify_ = std::move(notify); }
    void Listen(bool) override {}
    bool CanStopListening() const override { return false; }

private:
    // QSerialPort reports bytes and errors from inside its own waiting and reading too. Those
    // reports wait until the call that caused them is over, then come from the event loop, so
    // the owner is never called back inside its own call.
    struct Busy {
        QtSerialDevice& device;
        explicit Busy(QtSerialDevice& d) : device(d) { ++device.busy_; }
        ~Busy()
        {
            if (--device.busy_ == 0 && device.pending_ && device.port_) {
                device.pending_ = false;
                QMetaObject::invokeMethod(
                    device.port_.get(), [d = &device] { d->Notify(); }, Qt::QueuedConnection);
            }
        }
    };
    void Notify()
    {
        if (busy_ > 0)
            pending_ = true;
        else if (notify_)
            notify_();
    }

    std::unique_ptr<QSerialPort> port_;
    int busy_ = 0;
    bool pending_ = false;
    bool gone_ = false;
    std::function<void()> notify_;
};

} // namespace

std::unique_ptr<SerialDevice> MakeQtSerialDevice()
{
    return std::make_unique<QtSerialDevice>();
}

std::unique_ptr<SerialDevice> SerialDevice::Make(Kind kind)
{
#ifdef Q_OS_UNIX
    if (kind == Kind::System) return MakeUnixSerialDevice();
#else
    (void)kind;
#endif
    return MakeQtSerialDevice();
}
