#include "link/Serial.h"

TSerial::TSerial(PortMap map, SerialDevice::Kind kind)
    : TSerial(std::move(map), [kind] { return SerialDevice::Make(kind); })
{
}

TSerial::TSerial(PortMap map, DeviceMaker make) : map_(std::move(map)), make_(std::move(make))
{
    expectation_.setSingleShot(true);
    expectation_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&expectation_, &QTimer::timeout, [this] { ExpectationDue(); });
}

TSerial::~TSerial()
{
    Close();
}

bool TSerial::Open(int32_t number, int32_t baud)
{
    if (open_) return true;
    portNumber_ = number;
    map_.Refresh();
    device_ = map_.DevicePath(number);
    lost_ = false;
    port_.reset();
    if (device_.isEmpty()) {
        openError_ = QStringLiteral("no device");
        return false;
    }
    auto port = make_();
    openError_ = port->Open(device_, baud);
    if (!openError_.isEmpty()) return false;
    port->SetNotify([this] { Notified(); });
    port_ = std::move(port);
    baud_ = baud > 0 ? baud : 9600;
    open_ = true;
    return true;
}

void TSerial::SetDataCallback(std::function<void()> callback)
{
    dataCallback_ = std::move(callback);
}

bool TSerial::Close()
{
    expectation_.stop();
    if (port_) {
        port_->Close();
        port_.reset();
    }
    open_ = false;
    lost_ = false;
    return true;
}

void TSerial::Lost()
{
    // Keep the number; the next Open may find the device again. The device object stays until
    // then: this may run inside one of its own callbacks.
    expectation_.stop();
    if (port_) port_->Close();
    open_ = false;
    lost_ = true;
    if (lostCallback_) lostCallback_();
}

void TSerial::Notified()
{
    if (!open_) return;
    // Taken in here, whether or not anyone reads them now: a hung-up line keeps reporting itself
    // readable, and only a read says it is gone (then the port closes inside BytesWaiting).
    if (BytesWaiting() == 0) return;
    if (dataCallback_) dataCallback_();
}

bool TSerial::ExpectBytes(int count)
{
    if (!open_ || !port_->CanStopListening()) return false;
    if (count <= 1) {
        expectation_.stop();
        port_->Listen(true);
        return false;
    }
    // Whole milliseconds, rounded up: the bytes are there when the look comes.
    const int64_t microseconds = int64_t(count) * 10 * 1'000'000 / baud_;
    port_->Listen(false);
    expectation_.start(int((microseconds + 999) / 1000));
    return true;
}

void TSerial::ExpectationDue()
{
    if (!open_) return;
    // The reader looks first and listens again only when it does not expect more bytes at once:
    // every switch of the listening costs the event loop a round of its own.
    if (BytesWaiting() > 0 && dataCallback_) dataCallback_();
    if (open_ && !expectation_.isActive()) port_->Listen(true);
}

uint32_t TSerial::BytesWaiting()
{
    if (!open_) return 0;
    const int64_t waiting = port_->Pull();
    if (!open_) return 0; // lost while looking
    if (port_->Gone() && waiting == 0) {
        Lost();
        return 0;
    }
    return static_cast<uint32_t>(std::min<int64_t>(waiting, UINT32_MAX));
}

uint32_t TSerial::Read(uint8_t* buffer, uint16_t maxCount)
{
    if (!open_ || maxCount == 0) return 0;
    const uint32_t waiting = BytesWaiting();
    if (waiting == 0 || !open_) return 0;
    const int64_t got = port_->Read(buffer, std::min<int64_t>(waiting, maxCount));
    if (open_ && port_->Gone() && port_->Pull() == 0) Lost();
    if (got <= 0) return 0;
    totalRead_ += static_cast<uint64_t>(got);
    return static_cast<uint32_t>(got);
}

uint32_t TSerial::Write(const uint8_t* buffer, uint16_t count)
{
    if (!open_) return 0;
    switch (port_->Write(buffer, count, WriteTimeoutMs)) {
    case SerialDevice::WriteResult::Written:
        totalWritten_ += count;
        return count;
    case SerialDevice::WriteResult::Gone:
        if (open_) Lost();
        return 0;
    case SerialDevice::WriteResult::Failed:
        break;
    }
    return 0;
}
