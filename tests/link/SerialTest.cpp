#include "link/Serial.h"
#include "PtyPair.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace {

PortMap MapOf(std::initializer_list<std::pair<int, QString>> entries)
{
    PortMap map;
    for (const auto& [n, path] : entries)
        map.Set(n, path);
    return map;
}

// Waits until the port reports at least n bytes queued.
uint32_t WaitFor(TSerial& port, uint32_t n, int timeoutMs = 2000)
{
    QElapsedTimer t;
    t.start();
    uint32_t waiting = 0;
    while ((waiting = port.BytesWaiting()) < n && t.elapsed() < timeoutMs)
        QThread::msleep(2);
    return waiting;
}

} // namespace

TEST(Serial, OpensAMappedPortOnceAndKeepsItsNumber)
{
    PtyPair a, b;
    ASSERT_TRUE(a.ok() && b.ok());
    TSerial port(MapOf({{2, a.devicePath()}, {3, b.devicePath()}}));
    EXPECT_TRUE(port.Open(2, 9600));
    EXPECT_TRUE(port.IsOpen());
    EXPECT_TRUE(port.Open(3, 9600)) << "open on an open port is a no-op";
    EXPECT_EQ(port.PortNumber(), 2);
    EXPECT_EQ(port.DevicePath(), a.devicePath());
    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(port.Close());
}

TEST(Serial, FailedOpenStoresTheNumberTried)
{
    TSerial port(MapOf({{5, QStringLiteral("/dev/zorg-no-such-device")}}));
    EXPECT_FALSE(port.Open(5, 9600));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.PortNumber(), 5);
    EXPECT_FALSE(port.Open(64, 9600)) << "a number the map leads nowhere";
    EXPECT_EQ(port.PortNumber(), 64);
}

TEST(Serial, ClosedPortReadsAndWritesNothing)
{
    TSerial port;
    uint8_t buf[8] = {1, 2, 3};
    EXPECT_EQ(port.Write(buf, 3), 0u);
    EXPECT_EQ(port.Read(buf, 8), 0u);
    EXPECT_EQ(port.BytesWaiting(), 0u);
}

TEST(Serial, ReadsReturnAtOnceWithWhatIsQueued)
{
    PtyPair pty;
    TSerial port(MapOf({{1, pty.devicePath()}}));
    ASSERT_TRUE(port.Open(1, 9600));

    uint8_t buf[400];
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(port.Read(buf, sizeof buf), 0u);
    EXPECT_LT(t.elapsed(), 50) << "an empty read must not block";

    std::vector<uint8_t> sent(300);
    for (size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<uint8_t>(i);
    pty.write(sent);
    ASSERT_EQ(WaitFor(port, 300), 300u);
    EXPECT_EQ(port.Read(buf, 100), 100u);
    EXPECT_EQ(buf[99], 99);
    EXPECT_EQ(port.BytesWaiting(), 200u);
    EXPECT_EQ(port.Read(buf, 400), 200u);
    EXPECT_EQ(buf[0], 100);
    EXPECT_EQ(port.BytesWaiting(), 0u);
}

TEST(Serial, WritesAFrameInOneCall)
{
    PtyPair pty;
    TSerial port(MapOf({{1, pty.devicePath()}}));
    ASSERT_TRUE(port.Open(1, 9600));
    const uint8_t frame[] = {0xCA, 0x00, 0x05, 0x07, 0x00, 0x00, 0x02, 0x05, 0xFF, 0x12};
    EXPECT_EQ(port.Write(frame, sizeof frame), sizeof frame);
    const auto got = pty.read(1000, sizeof frame);
    EXPECT_EQ(got, std::vector<uint8_t>(frame, frame + sizeof frame));
}

TEST(Serial, OtherEndClosingIsSurvivedAndTheNextOpenWorks)
{
    auto pty = std::make_unique<PtyPair>();
    TSerial port(MapOf({{1, pty->devicePath()}}));
    ASSERT_TRUE(port.Open(1, 9600));
    pty->write({1, 2, 3});
    ASSERT_EQ(WaitFor(port, 3), 3u);
    pty.reset(); // the adapter is pulled

    uint8_t buf[16];
    // Bytes that arrived before the loss may still be read; then everything reports 0.
    for (int i = 0; i < 5; ++i)
        port.Read(buf, sizeof buf);
    EXPECT_EQ(port.Read(buf, sizeof buf), 0u);
    EXPECT_EQ(port.Write(buf, 4), 0u);
    EXPECT_EQ(port.BytesWaiting(), 0u);

    PtyPair again;
    port.SetMap(MapOf({{1, again.devicePath()}}));
    port.Close();
    EXPECT_TRUE(port.Open(1, 9600));
    again.write({9});
    EXPECT_EQ(WaitFor(port, 1), 1u);
}
