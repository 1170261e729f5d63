/*
 * Turns pushed bytes into timed entries and hands them back once their time has passed; every push
 * moves one shared line-free time forward, so a later push queues behind the bytes of earlier
 * ones.
 */
#include "PacedQueue.h"

#include <algorithm>

namespace k7sim {

PacedQueue::PacedQueue(int bytesPerSecond)
    : byteTime_(bytesPerSecond > 0 ? std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::nanoseconds(1'000'000'000 / bytesPerSecond))
                                   : Clock::duration::zero())
{
}

void PacedQueue::Push(const uint8_t* bytes, size_t count, TimePoint ready)
{
    for (size_t i = 0; i < count; ++i) {
        // At 960 bytes per second a byte takes about 1.04 ms, so three bytes pushed at t on an
        // idle line are due near t+1.04, t+2.08 and t+3.13 ms; with a rate of 0 each is due at
        // `ready`.
        lineFreeAt_ = std::max(lineFreeAt_, ready) + byteTime_;
        queue_.push_back({lineFreeAt_, bytes[i]});
    }
}

std::vector<uint8_t> PacedQueue::TakeDue(TimePoint now)
{
    std::vector<uint8_t> due;
    while (!queue_.empty() && queue_.front().due <= now) {
        due.push_back(queue_.front().byte);
        queue_.pop_front();
    }
    return due;
}

std::optional<PacedQueue::TimePoint> PacedQueue::NextDue() const
{
    if (queue_.empty()) return std::nullopt;
    return queue_.front().due;
}

} // namespace k7sim
