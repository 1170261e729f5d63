/*
 * Checks TProtokol both as an encoder and as a receiving parser that takes bytes one at a time
 * into a ring and yields whole frames. The first test shows the frame layout: a start byte, the
 * address, the object and the method, the value with its low byte first, the length, the data and
 * a checksum. Frame() builds bytes through Encode, and Feed() pushes them with PutByte and then
 * drains NextFrame. The cases cover round trips, frames split across calls, the countdown of bytes
 * still needed, recovery from garbage and bad checksums, flag bits in the length byte, and the
 * ring's capacity and wrap-around.
 */
#include "link/Protokol.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Frame(uint8_t start, uint8_t object, uint8_t method, uint16_t value, Bytes data,
            uint8_t address = 0, int lengthFlags = 0)
{
    TProtokol p;
    p.Object = object;
    p.Method = method;
    p.Value = value;
    // The flag bits share the length byte with the data count, so the count must stay below the
    // lowest flag bit.
    p.Length = static_cast<uint8_t>(data.size() | lengthFlags);
    std::copy(data.begin(), data.end(), p.Data);
    return p.Encode(start, address);
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Got {
    uint8_t object, method;
    uint16_t value;
    Bytes data;
    bool operator==(const Got&) const = default;
};

// Feeds bytes and collects every frame the parser yields.
std::vector<Got> Feed(TProtokol& rx, const Bytes& bytes)
{
    std::vector<Got> got;
    for (uint8_t b : bytes)
        EXPECT_TRUE(rx.PutByte(b));
    // Each pass of NextFrame yields one complete frame, and the loop runs until none is left.
    while (rx.NextFrame())
        got.push_back({rx.Object, rx.Method, rx.Value, Bytes(rx.Data, rx.Data + rx.DataBytes())});
    return got;
}

} // namespace

TEST(Protokol, EncodesTheIdentityRequestOfTheManual)
{
    // The checksum is the low byte of the sum of every byte after the start byte: 0 + 5 + 7 + 0 +
    // 0 + 2 + 5 + 255 = 0x112, so it is 0x12.
    EXPECT_EQ(Frame(0xCA, 5, 7, 0, {5, 255}),
              (Bytes{0xCA, 0x00, 0x05, 0x07, 0x00, 0x00, 0x02, 0x05, 0xFF, 0x12}));
}

TEST(Protokol, FrameWithoutDataIsEightBytesAndSumsHeaderOnly)
{
    const Bytes f = Frame(0xFA, 47, 0, 0x1234, {}, 0xFF);
    ASSERT_EQ(f.size(), 8u);
    // The same rule without data gives 255 + 47 + 0x34 + 0x12 = 0x174, so the sum byte is 0x74.
    EXPECT_EQ(f[7], static_cast<uint8_t>(0xFF + 47 + 0 + 0x34 + 0x12 + 0));
}

TEST(Protokol, ValueTravelsLowByteFirstAndRoundTrips)
{
    TProtokol rx;
    const Bytes data = {1, 2, 3, 0, 255, 0xCA, 0xFA};
    // The data holds both start-byte values, 0xCA and 0xFA, and the frame must still come through
    // intact.
    const auto got = Feed(rx, Frame(0xFA, 42, 7, 0xFFFF, data));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (Got{42, 7, 0xFFFF, data}));
    // As a signed value, 0xFFFF reads as −1. A frame starting with 0xFA is not a request, while
    // one starting with 0xCA is, as the next test shows.
    EXPECT_EQ(rx.SignedValue(), -1);
    EXPECT_FALSE(rx.RequestKind);
    EXPECT_EQ(rx.ChecksumErrors, 0);
}

TEST(Protokol, FrameSplitOverTwoTicksIsCompletedOnTheSecond)
{
    TProtokol rx;
    const Bytes f = Frame(0xCA, 5, 7, 0, {5, 0, 255});
    EXPECT_TRUE(Feed(rx, Bytes(f.begin(), f.begin() + 5)).empty());
    const auto got = Feed(rx, Bytes(f.begin() + 5, f.end()));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].object, 5);
    EXPECT_TRUE(rx.RequestKind);
}

// What the reader still needs, byte by byte through a frame with three data bytes, garbage
// before it and a broken frame after it: it never asks for more than the frame can still need.
TEST(Protokol, BytesToCompleteCountsDownThroughAFrame)
{
    TProtokol rx;
    const Bytes f = Frame(0xFA, 42, 7, 0, {1, 2, 3});
    Bytes stream = {0x00, 0x11};
    stream.insert(stream.end(), f.begin(), f.end());
    std::vector<int> needed;
    for (const uint8_t b : stream) {
        rx.PutByte(b);
        while (rx.NextFrame()) {
        }
        needed.push_back(rx.BytesToComplete());
    }
    // Garbage, then the start, the address .. the value's high byte, the length, the data, the sum.
    EXPECT_EQ(needed, (std::vector<int>{1, 1, 7, 6, 5, 4, 3, 2, 4, 3, 2, 1, 1}));

    // A start byte with a bad address after it: hunting again at once.
    rx.PutByte(0xFA);
    rx.NextFrame();
    EXPECT_EQ(rx.BytesToComplete(), 7);
    rx.PutByte(0x77);
    rx.NextFrame();
    // 0x77 is not an accepted address, so the start byte is dropped and the reader waits for one
    // byte again.
    EXPECT_EQ(rx.BytesToComplete(), 1);
}

struct DamagedStream {
    const char* story;
    Bytes stream;
    std::vector<uint8_t> objects; // objects of the frames expected, in order
    int errors;
};

class ProtokolDamaged : public testing::TestWithParam<DamagedStream> {};

TEST_P(ProtokolDamaged, YieldsTheGoodFramesAndCountsTheBadOnes)
{
    const auto& c = GetParam();
    TProtokol rx;
    std::vector<uint8_t> objects;
    for (const auto& g : Feed(rx, c.stream))
        objects.push_back(g.object);
    EXPECT_EQ(objects, c.objects) << c.story;
    EXPECT_EQ(rx.ChecksumErrors, c.errors) << c.story;
}

namespace {
const Bytes good1 = Frame(0xFA, 1, 7, 0, {1, 1, '5', 0});
const Bytes good2 = Frame(0xFA, 2, 7, 0, {2, 1, '7', 0});
Bytes Corrupt(Bytes f)
{
    // Flipping bits in the last byte breaks only the checksum, so the frame is otherwise well
    // formed.
    f.back() ^= 0x55;
    return f;
}
// A damaged frame whose data carries a complete good frame: the inner one must still be found.
Bytes BadWithInner()
{
    const Bytes inner = Frame(0xFA, 9, 7, 0, {});
    // The outer frame's length covers the inner frame exactly, so the inner frame's bytes sit
    // entirely in the outer frame's data.
    Bytes outer = {0xFA, 0x00, 3, 7, 0, 0, static_cast<uint8_t>(inner.size())};
    outer = outer + inner;
    outer.push_back(0x00); // wrong checksum
    return outer;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Streams, ProtokolDamaged,
    testing::Values(
        DamagedStream{
            "garbage before a start byte is dropped", Bytes{0x11, 0x22, 0x00} + good1, {1}, 0},
        DamagedStream{"a bad second byte drops the start byte", Bytes{0xFA, 0x05} + good1, {1}, 0},
        DamagedStream{
            "a start byte as second byte restarts the frame", Bytes{0xCA} + good1, {1}, 0},
        DamagedStream{"address 0xFF is accepted", Frame(0xCA, 4, 7, 0, {}, 0xFF), {4}, 0},
        DamagedStream{"bad frame right after a good one counts once",
                      good1 + Corrupt(good2) + good1,
                      {1, 1},
                      1},
        DamagedStream{"bad frame after dropped bytes is retried from its start and counts twice",
                      good1 + Bytes{0x33} + Corrupt(good2) + good1,
                      {1, 1},
                      2},
        DamagedStream{"a good frame inside a bad one is found", good1 + BadWithInner(), {1, 9}, 1},
        DamagedStream{"only garbage", Bytes(40, 0x5A), {}, 0}),
    [](const testing::TestParamInfo<DamagedStream>& info) {
        // The stories contain spaces, which test names may not, so cases are named by index.
        return "case" + std::to_string(info.index);
    });

TEST(Protokol, LengthFlagsAboveDataZeroTheValue)
{
    struct Case {
        int flags;
        Bytes data;
        uint16_t value;
    };
    // A 0x40 flag with no data keeps the value 1234, while the same flag with one data byte, or a
    // 0x80 flag, is expected to zero it.
    for (const Case& c : {Case{0x40, {}, 1234}, Case{0x40, {7}, 0}, Case{0x80, {}, 0}}) {
        TProtokol rx;
        const auto got = Feed(rx, Frame(0xFA, 5, 7, 1234, c.data, 0, c.flags));
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].value, c.value) << "flags " << c.flags << " data " << c.data.size();
    }
}

TEST(Protokol, RingHoldsAtMost255Bytes)
{
    TProtokol rx;
    // Nothing drains the ring here, so 255 start bytes fill it and the 256th is refused.
    for (int i = 0; i < 255; ++i)
        ASSERT_TRUE(rx.PutByte(0xCA)) << i;
    EXPECT_FALSE(rx.PutByte(0xCA));
}

TEST(Protokol, RingWrapsAroundOverManyFrames)
{
    TProtokol rx;
    int frames = 0;
    // 200 frames of eleven bytes each push 2200 bytes through a ring that holds 255, so positions
    // wrap many times. Values up to 597 also exercise the value's high byte.
    for (int i = 0; i < 200; ++i) {
        const Bytes f = Frame(0xFA, static_cast<uint8_t>(i), 7, static_cast<uint16_t>(i * 3),
                              {uint8_t(i), 1, 2});
        const auto got = Feed(rx, f);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].object, static_cast<uint8_t>(i));
        EXPECT_EQ(got[0].value, static_cast<uint16_t>(i * 3));
        ++frames;
    }
    EXPECT_EQ(frames, 200);
    EXPECT_EQ(rx.ChecksumErrors, 0);
}
