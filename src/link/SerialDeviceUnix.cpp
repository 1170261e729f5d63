// The serial device of a Unix system: a terminal device driven through its file descriptor.
// Unlike QSerialPort, whose notifier wakes the program for every byte that arrives, it can stop
// listening while the rest of a frame is still on the line.
#include "link/SerialDevice.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

speed_t SpeedFor(int32_t baud)
{
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return 0;
    }
}

class UnixSerialDevice final : public SerialDevice {
public:
    ~UnixSerialDevice() override { Close(); }

    QString Open(const QString& path, int32_t baud) override
    {
        Close();
        gone_ = false;
        const speed_t speed = SpeedFor(baud);
        if (speed == 0) return QStringLiteral("unsupported baud rate %1").arg(baud);
        fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return qt_error_string(errno);
        // One program on a line: a second one would answer the first one's answers.
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) return Fail(errno);
        if (::tcgetattr(fd_, &saved_) != 0) return Fail(errno);
        termios t = saved_;
        ::cfmakeraw(&t);
        t.c_cflag &= ~tcflag_t(CSIZE | CSTOPB | PARENB | CRTSCTS);
        t.c_cflag |= CS8 | CLOCAL | CREAD;
        t.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
        // A read returns what is there at once (the descriptor does not block) and reports an
        // end of file only when the line hung up.
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        ::cfsetispeed(&t, speed);
        ::cfsetospeed(&t, speed);
        if (::tcsetattr(fd_, TCSANOW, &t) != 0) return Fail(errno);
        restore_ = true;
        // Modem lines off. A pseudo-terminal has none and refuses; that is not a reason to fail.
        int lines = TIOCM_DTR | TIOCM_RTS;
        ::ioctl(fd_, TIOCMBIC, &lines);
        // Bytes that came before the port was ours answer nothing we asked: a pseudo-terminal
        // keeps what was written to it while no one had it open, the rest of an answer to the
        // last program among them.
        ::tcflush(fd_, TCIFLUSH);

        notifier_ = new QSocketNotifier(qintptr(fd_), QSocketNotifier::Read);
        QObject::connect(notifier_, &QSocketNotifier::activated, [this] {
            if (notify_) notify_();
        });
        return {};
    }

    void Close() override
    {
        if (notifier_) {
            // This may run inside the notifier's own signal.
            notifier_->setEnabled(false);
            notifier_->deleteLater();
            notifier_ = nullptr;
        }
        if (fd_ >= 0) {
            if (restore_) ::tcsetattr(fd_, TCSANOW, &saved_);
            ::close(fd_);
        }
        fd_ = -1;
        restore_ = false;
        buffer_.clear();
        head_ = 0;
    }

    int64_t Pull() override
    {
        if (fd_ < 0) return 0;
        for (;;) {
            if (head_ > 0 && head_ == buffer_.size()) buffer_.clear(), head_ = 0;
            uint8_t chunk[Chunk];
            const ssize_t n = ::read(fd_, chunk, Chunk);
            if (n > 0) {
                // Nobody reads a line that babbles while the conversation is paused; the newest
                // bytes are the ones worth keeping.
                if (Available() > MaxHeld)
                    buffer_.erase(buffer_.begin(), buffer_.begin() + head_ + Chunk), head_ = 0;
                buffer_.insert(buffer_.end(), chunk, chunk + n);
                if (size_t(n) < Chunk) break; // all there was
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // End of file (a hung-up line), EIO (the other end closed) or anything but "nothing
            // there yet": the device is gone.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) gone_ = true;
            break;
        }
        return Available();
    }

    int64_t Read(uint8_t* buffer, int64_t max) override
    {
        const int64_t n = std::min(max, Available());
        if (n <= 0) return 0;
        std::copy_n(buffer_.data() + head_, n, buffer);
        head_ += size_t(n);
        return n;
    }

    WriteResult Write(const uint8_t* bytes, int64_t count, int timeoutMs) override
    {
        if (fd_ < 0) return WriteResult::Failed;
        QDeadlineTimer deadline(timeoutMs);
        int64_t done = 0;
        while (done < count) {
            const ssize_t n = ::write(fd_, bytes + done, size_t(count - done));
            if (n > 0) {
                done += n;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                const qint64 left = deadline.remainingTime();
                if (left <= 0) break;
                pollfd p{fd_, POLLOUT, 0};
                if (::poll(&p, 1, int(left)) > 0 && !(p.revents & POLLOUT) &&
                    (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
                    gone_ = true;
                    return WriteResult::Gone;
                }
                continue;
            }
            gone_ = true; // EIO, ENXIO: the device went away
            return WriteResult::Gone;
        }
        if (done == count) return WriteResult::Written;
        // Drop what the line did not take so the next frame does not follow a broken one.
        ::tcflush(fd_, TCOFLUSH);
        return WriteResult::Failed;
    }

    bool Gone() const override { return gone_; }
    void SetNotify(std::function<void()> notify) override { notify_ = std::move(notify); }
    void Listen(bool on) override
    {
        if (notifier_ && notifier_->isEnabled() != on) notifier_->setEnabled(on);
    }
    bool CanStopListening() const override { return true; }

private:
    static constexpr size_t Chunk = 4096;
    static constexpr int64_t MaxHeld = 1 << 16;

    int64_t Available() const { return int64_t(buffer_.size() - head_); }
    QString Fail(int error)
    {
        Close();
        return qt_error_string(error);
    }

    int fd_ = -1;
    termios saved_{};
    bool restore_ = false;
    bool gone_ = false;
    QSocketNotifier* notifier_ = nullptr;
    std::vector<uint8_t> buffer_;
    size_t head_ = 0;
    std::function<void()> notify_;
};

} // namespace

std::unique_ptr<SerialDevice> MakeUnixSerialDevice()
{
    return std::make_unique<UnixSerialDevice>();
}
