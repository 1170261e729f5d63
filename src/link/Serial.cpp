#include "link/Serial.h"

#include <QDeadlineTimer>

TSerial::TSerial(PortMap map) : map_(std::move(map)) {}

TSerial::~TSerial()
{
    Close();
}

bool TSerial::Open(int32_t number, int32_t baud)
{
    if (open_) return true;
    portNumber_ = number;
    device_ = map_.DevicePath(number);
    lost_ = false;
    port_.reset();
    if (device_.isEmpty()) {
        openError_ = QStringLiteral("no device");
        return false;
    }

    auto port = std::make_unique<QSerialPort>();
    port->setPortName(device_);
    port->setBaudRate(baud);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadWrite)) {
        openError_ = port->errorString();
        return false;
    }
    openError_.clear();
    // Modem lines off. A pseudo-terminal has none and refuses; that is not a reason to fail.
    port->setDataTerminalReady(false);
    port->setRequestToSend(false);
    port->clearError();
    QObject::connect(port.get(), &QSerialPort::readyRead, [this] {
        if (dataCallback_) dataCallback_();
    });
    // A hung-up line keeps reporting itself readable with nothing to read; left open, the event
    // loop would spin on it until the next write failed. Close at the first sign.
    QObject::connect(port.get(), &QSerialPort::errorOccurred,
                     [this](QSerialPort::SerialPortError error) {
                         if (open_ && GoneAfter(error)) Lost();
                     });
    port_ = std::move(port);
    open_ = true;
    return true;
}

void TSerial::SetDataCallback(std::function<void()> callback)
{
    dataCallback_ = std::move(callback);
}

bool TSerial::Close()
{
    if (port_) {
        port_->close();
        port_.reset();
    }
    open_ = false;
    lost_ = false;
    return true;
}

bool TSerial::GoneAfter(QSerialPort::SerialPortError error) const
{
    const bool gone = error == QSerialPort::ResourceError ||
                      error == QSerialPort::DeviceNotFoundError || error == QSerialPort::ReadError;
    return gone && port_ && port_->bytesAvailable() == 0;
}

void TSerial::Lost()
{
    // Keep the number; the next Open may find the device again. The port object stays until
    // then: this may run inside one of its own signals.
    if (port_) port_->close();
    open_ = false;
    lost_ = true;
    if (lostCallback_) lostCallback_();
}

uint32_t TSerial::BytesWaiting()
{
    if (!open_) return 0;
    // Pull whatever the driver holds into the port's buffer without waiting.
    port_->waitForReadyRead(0);
    if (!open_) return 0; // lost while looking
    const auto error = port_->error();
    if (error == QSerialPort::ResourceError || error == QSerialPort::DeviceNotFoundError ||
        error == QSerialPort::ReadError) {
        // Bytes that arrived before the loss are still worth reading.
        if (GoneAfter(error)) {
            Lost();
            return 0;
        }
        return static_cast<uint32_t>(port_->bytesAvailable());
    }
    port_->clearError();
    return static_cast<uint32_t>(port_->bytesAvailable());
}

uint32_t TSerial::Read(uint8_t* buffer, uint16_t maxCount)
{
    if (!open_ || maxCount == 0) return 0;
    const uint32_t waiting = BytesWaiting();
    if (waiting == 0 || !open_) return 0;
    const qint64 n = std::min<qint64>(waiting, maxCount);
    const qint64 got = port_->read(reinterpret_cast<char*>(buffer), n);
    if (open_ && GoneAfter(port_->error())) Lost();
    if (got <= 0) return 0;
    totalRead_ += static_cast<uint64_t>(got);
    return static_cast<uint32_t>(got);
}

uint32_t TSerial::Write(const uint8_t* buffer, uint16_t count)
{
    if (!open_) return 0;
    port_->clearError();
    if (port_->write(reinterpret_cast<const char*>(buffer), count) != count) {
        port_->clear(QSerialPort::Output);
        return 0;
    }
    // Push the bytes to the driver now instead of waiting for the event loop.
    QDeadlineTimer deadline(WriteTimeoutMs);
    while (port_->bytesToWrite() > 0) {
        if (!port_->waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
            const auto error = port_->error();
            // Drop what the line did not take so the next frame does not follow a broken one.
            port_->clear(QSerialPort::Output);
            if (error == QSerialPort::ResourceError) Lost();
            return 0;
        }
    }
    totalWritten_ += count;
    return count;
}
