// The line pieces of the simulator: pacing at 960 bytes per second and the injected faults.

#include "Faults.h"
#include "PacedQueue.h"

#include <gtest/gtest.h>

using k7sim::FaultRates;
using k7sim::Faults;
using k7sim::PacedQueue;

// Each push and take is given an explicit time point, so the pacing is checked without the real
// clock.
TEST(PacedQueue, LetsBytesThroughOneByteTimeApart)
{
    // The line rate gives one byte every 1/960 s, which is 9600 baud at ten bits a byte.
    PacedQueue line(PacedQueue::LineRate);
    const auto byte = line.ByteTime();
    EXPECT_NEAR(std::chrono::duration<double>(byte).count(), 1.0 / 960, 1e-6);

    const auto t0 = PacedQueue::TimePoint{} + std::chrono::seconds(100);
    const std::vector<uint8_t> frame{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    line.Push(frame, t0);
    // The first byte is due one byte time after the push, at t0 + byte, so nothing is due at t0
    // itself.
    EXPECT_TRUE(line.TakeDue(t0).empty()) << "the first byte takes a byte time too";
    // At 5.5 byte times the bytes due at 1 to 5 byte times have crossed; the sixth is due at 6.
    EXPECT_EQ(line.TakeDue(t0 + 5 * byte + byte / 2), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(*line.NextDue(), t0 + 6 * byte);

    // Bytes pushed while the line is busy wait behind the others; after a pause they start anew.
    line.Push(std::vector<uint8_t>{11}, t0 + byte);
    // Byte 11, pushed at t0 + byte while the line is busy, queues behind bytes 6 to 10, which are
    // due at 6 to 10 byte times; just before 11 byte times exactly those five come out.
    EXPECT_EQ(line.TakeDue(t0 + 11 * byte - byte / 2).size(), 5u);
    EXPECT_EQ(line.TakeDue(t0 + 11 * byte), std::vector<uint8_t>{11});
    // The line has been idle since 11 byte times, so pacing restarts from this push: the byte is
    // due one byte time later, at 101, and not at the push itself.
    line.Push(std::vector<uint8_t>{12}, t0 + 100 * byte);
    EXPECT_EQ(*line.NextDue(), t0 + 101 * byte);
    EXPECT_TRUE(line.TakeDue(t0 + 100 * byte).empty());
}

TEST(PacedQueue, UnpacedBytesAreDueWhenReady)
{
    // A rate of 0 turns pacing off, so pushed bytes are due all at once at the time given to Push.
    PacedQueue line(0);
    const auto t0 = PacedQueue::TimePoint{} + std::chrono::seconds(1);
    line.Push(std::vector<uint8_t>{1, 2, 3}, t0 + std::chrono::milliseconds(50)); // a late answer
    EXPECT_TRUE(line.TakeDue(t0).empty());
    EXPECT_EQ(line.TakeDue(t0 + std::chrono::milliseconds(50)).size(), 3u);
    EXPECT_TRUE(line.Empty());
}

TEST(Faults, CleanLineChangesNothing)
{
    Faults clean(FaultRates{}, 1);
    std::vector<uint8_t> frame(200);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = uint8_t(i);
    EXPECT_EQ(clean.Apply(frame), frame);
}

TEST(Faults, RatesAndBurstsAsAsked)
{
    std::vector<uint8_t> frame(100, 0x55);
    // Going by the test's messages, the first rate corrupts bytes and the second drops them; at
    // 1.0 every byte is affected.
    Faults all(FaultRates{1.0, 0, 0}, 1);
    for (uint8_t b : all.Apply(frame))
        EXPECT_NE(b, 0x55) << "every byte corrupted";
    EXPECT_TRUE(Faults(FaultRates{0, 1.0, 0}, 1).Apply(frame).empty()) << "every byte dropped";

    // Two instances with the same rates and seed must produce identical output for each of the 200
    // frames.
    Faults some(FaultRates{0.05, 0.02, 0.3}, 7);
    Faults again(FaultRates{0.05, 0.02, 0.3}, 7);
    int maxGrowth = 0;
    for (int i = 0; i < 200; ++i) {
        const auto out = some.Apply(frame);
        EXPECT_EQ(out, again.Apply(frame)) << "the seed decides";
        const auto& last = some.Last();
        // Last() describes the latest Apply: the frame's length is 100 bytes, less those dropped,
        // plus those a burst added.
        EXPECT_EQ(int(out.size()), 100 - last.dropped + last.burstBytes);
        maxGrowth = std::max(maxGrowth, last.burstBytes);
    }
    const auto& total = some.Total();
    // The 200 frames hold 20000 bytes, and the 2 % drop rate leaves 98 % of them, so 0.05 × 0.98 ≈
    // 4.9 % are expected corrupted.
    EXPECT_NEAR(total.corrupted / 20000.0, 0.05 * 0.98, 0.01);
    EXPECT_NEAR(total.dropped / 20000.0, 0.02, 0.005);
    // Bursts are counted per frame, so a rate of 0.3 over 200 frames means about 60.
    EXPECT_NEAR(total.bursts / 200.0, 0.3, 0.1);
    EXPECT_LE(maxGrowth, Faults::MaxBurst) << "bursts stay well below the program's ring";
}
