#include "MemoryAnalyser.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace k7sim {

const QString MemoryAnalyser::DeviceName = QStringLiteral("k7sim:memory");

// The program's end of the line while a port has it open. Like the Unix terminal device, it
// takes in what the line brought when asked (Pull), reports new bytes only while listening,
// and says so when the adapter was pulled.
class MemoryAnalyser::Device final : public SerialDevice {
public:
    explicit Device(MemoryAnalyser& analyser) : analyser_(analyser) {}
    ~Device() override
    {
        Close();
        if (analyser_.gonePending_ == this) analyser_.gonePending_ = nullptr;
    }

    QString Open(const QString& path, int32_t) override
    {
        Close();
        if (path != DeviceName || !analyser_.plugged_)
            return QStringLiteral("No such file or directory");
        // One program on a line, as the terminal device's lock keeps it.
        if (analyser_.attached_) return QStringLiteral("Resource temporarily unavailable");
        analyser_.attached_ = this;
        gone_ = goneTold_ = false;
        listening_ = true;
        // What came while no one had the line open answers nothing asked now.
        analyser_.line_.Advance(SimulatedLine::Clock::now());
        analyser_.line_.Taken(analyser_.line_.ToProgram().size());
        held_.clear();
        analyser_.Schedule();
        return {};
    }

    void Close() override
    {
        if (analyser_.attached_ == this) analyser_.attached_ = nullptr;
        held_.clear();
    }

    int64_t Pull() override
    {
        if (gone_ || analyser_.attached_ != this) return 0;
        SimulatedLine& line = analyser_.line_;
        line.Advance(SimulatedLine::Clock::now());
        held_.insert(held_.end(), line.ToProgram().begin(), line.ToProgram().end());
        line.Taken(line.ToProgram().size());
        return static_cast<int64_t>(held_.size());
    }

    int64_t Read(uint8_t* buffer, int64_t max) override
    {
        const size_t n = std::min(held_.size(), static_cast<size_t>(std::max<int64_t>(max, 0)));
        if (n == 0) return 0;
        std::memcpy(buffer, held_.data(), n);
        held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(n));
        return static_cast<int64_t>(n);
    }

    WriteResult Write(const uint8_t* bytes, int64_t count, int) override
    {
        if (gone_) return WriteResult::Gone;
        if (analyser_.attached_ != this) return WriteResult::Failed;
        analyser_.line_.FromProgram(bytes, static_cast<size_t>(count), SimulatedLine::Clock::now());
        analyser_.Schedule();
        return WriteResult::Written;
    }

    bool Gone() const override { return gone_; }
    void SetNotify(std::function<void()> notify) override { notify_ = std::move(notify); }
    void Listen(bool on) override
    {
        const bool was = listening_;
        listening_ = on;
        // Bytes that came meanwhile are reported now, as a notifier switched on again reports
        // a line that is readable.
        if (on && !was) analyser_.Kick();
    }
    bool CanStopListening() const override { return true; }

    // The line brought bytes, or the adapter went: the port is told while it listens.
    void Report()
    {
        if (!notify_) return;
        if (gone_) {
            if (goneTold_) return;
            goneTold_ = true;
        } else if (!listening_ || analyser_.line_.ToProgram().empty()) {
            return;
        }
        const auto notify = notify_; // the port may close this device from inside
        notify();
    }
    void Pulled()
    {
        gone_ = true;
        analyser_.attached_ = nullptr;
    }

private:
    MemoryAnalyser& analyser_;
    std::vector<uint8_t> held_; // taken in from the line, not read yet
    std::function<void()> notify_;
    bool listening_ = true;
    bool gone_ = false;
    bool goneTold_ = false;
};

MemoryAnalyser::MemoryAnalyser(const LineOptions& options, std::FILE* log)
    : line_(options, SimulatedLine::Clock::now(), QDateTime::currentDateTime(), log)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Due(); });
}

MemoryAnalyser::~MemoryAnalyser()
{
    timer_.stop();
    if (attached_) attached_->Pulled();
}

std::unique_ptr<TSerial> MemoryAnalyser::MakePort(int number)
{
    PortMap map;
    map.Set(number, DeviceName);
    return std::make_unique<TSerial>(map, Devices());
}

TSerial::DeviceMaker MemoryAnalyser::Devices()
{
    return [this] { return std::make_unique<Device>(*this); };
}

void MemoryAnalyser::SetSilent(bool silent)
{
    line_.SetSilent(silent, SimulatedLine::Clock::now());
}

void MemoryAnalyser::Unplug()
{
    plugged_ = false;
    if (!attached_) return;
    // Told from the event loop, as a hang-up is.
    gonePending_ = attached_;
    attached_->Pulled();
    Kick();
}

void MemoryAnalyser::PlugIn()
{
    plugged_ = true;
}

void MemoryAnalyser::Due()
{
    line_.Advance(SimulatedLine::Clock::now());
    if (Device* gone = std::exchange(gonePending_, nullptr)) gone->Report();
    if (attached_) attached_->Report();
    Schedule();
}

void MemoryAnalyser::Schedule()
{
    const std::optional<SimulatedLine::Clock::time_point> next = line_.NextDue();
    // Bytes through the line while the port did not listen are reported when it listens.
    if (!next) return;
    const auto left = *next - SimulatedLine::Clock::now();
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    const int wait = static_cast<int>(std::clamp<long long>(ms, 0, 60'000));
    // A timer already set sooner stays.
    if (timer_.isActive() && timer_.remainingTime() <= wait) return;
    timer_.start(wait);
}

} // namespace k7sim
