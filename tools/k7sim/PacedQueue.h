#pragma once
// Bytes on their way over a serial line at a fixed rate. A byte pushed at time t is through the
// line one byte time after t or after the byte before it, whichever is later; a rate of 0 means
// no pacing (due at once). The simulator keeps one queue per direction: the program's requests
// reach the instrument at line rate, and its answers reach the program at line rate.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace k7sim {

class PacedQueue {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    // 9600 baud, 8-N-1: ten bits per byte.
    static constexpr int LineRate = 960;

    explicit PacedQueue(int bytesPerSecond);

    void Push(const uint8_t* bytes, size_t count, TimePoint ready);
    void Push(const std::vector<uint8_t>& bytes, TimePoint ready)
    {
        Push(bytes.data(), bytes.size(), ready);
    }

    // The bytes through the line by `now`, in order, taken out of the queue.
    std::vector<uint8_t> TakeDue(TimePoint now);
    std::optional<TimePoint> NextDue() const;
    bool Empty() const { return queue_.empty(); }
    // When the last byte pushed is through the line.
    TimePoint FreeAt() const { return lineFreeAt_; }

    Clock::duration ByteTime() const { return byteTime_; }

private:
    struct Entry {
        TimePoint due;
        uint8_t byte;
    };
    Clock::duration byteTime_;
    TimePoint lineFreeAt_{}; // when the last byte pushed is through
    std::deque<Entry> queue_;
};

} // namespace k7sim
