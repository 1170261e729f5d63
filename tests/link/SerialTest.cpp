#include "link/Serial.h"
#include "PtyPair.h"
#include "QuietAttempt.h"

#include <QCoreApplication>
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

// Every case runs on the system's own device and on QSerialPort, the one Windows uses.
class SerialDevices : public testing::TestWithParam<SerialDevice::Kind> {};

} // namespace

TEST_P(SerialDevices, OpensAMappedPortOnceAndKeepsItsNumber)
{
    PtyPair a, b;
    ASSERT_TRUE(a.ok() && b.ok());
    TSerial port(MapOf({{2, a.devicePath()}, {3, b.devicePath()}}), GetParam());
    EXPECT_TRUE(port.Open(2, 9600));
    EXPECT_TRUE(port.IsOpen());
    EXPECT_TRUE(port.Open(3, 9600)) << "open on an open port is a no-op";
    EXPECT_EQ(port.PortNumber(), 2);
    EXPECT_EQ(port.DevicePath(), a.devicePath());
    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(port.Close());
}

TEST_P(SerialDevices, FailedOpenStoresTheNumberTried)
{
    TSerial port(MapOf({{5, QStringLiteral("/dev/zorg-no-such-device")}}), GetParam());
    EXPECT_FALSE(port.Open(5, 9600));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.PortNumber(), 5);
    EXPECT_FALSE(port.Open(64, 9600)) << "a number the map leads nowhere";
    EXPECT_EQ(port.PortNumber(), 64);
}

TEST_P(SerialDevices, ClosedPortReadsAndWritesNothing)
{
    TSerial port(PortMap(), GetParam());
    uint8_t buf[8] = {1, 2, 3};
    EXPECT_EQ(port.Write(buf, 3), 0u);
    EXPECT_EQ(port.Read(buf, 8), 0u);
    EXPECT_EQ(port.BytesWaiting(), 0u);
}

TEST_P(SerialDevices, ReadsReturnAtOnceWithWhatIsQueued)
{
    PtyPair pty;
    TSerial port(MapOf({{1, pty.devicePath()}}), GetParam());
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

// A pseudo-terminal keeps what its other end wrote while no one had it open (the rest of an
// answer to the program before): none of it is taken for an answer to this program's requests.
TEST_P(SerialDevices, BytesFromBeforeTheOpenAreLeftBehind)
{
    PtyPair pty;
    pty.write({0xFA, 0x00, 0x2A, 0x07});
    TSerial port(MapOf({{1, pty.devicePath()}}), GetParam());
    ASSERT_TRUE(port.Open(1, 9600));
    EXPECT_EQ(WaitFor(port, 1, 200), 0u);
    pty.write({0x31, 0x32});
    ASSERT_EQ(WaitFor(port, 2), 2u);
    uint8_t buf[8];
    ASSERT_EQ(port.Read(buf, sizeof buf), 2u);
    EXPECT_EQ(buf[0], 0x31);
}

TEST_P(SerialDevices, WritesAFrameInOneCall)
{
    PtyPair pty;
    TSerial port(MapOf({{1, pty.devicePath()}}), GetParam());
    ASSERT_TRUE(port.Open(1, 9600));
    const uint8_t frame[] = {0xCA, 0x00, 0x05, 0x07, 0x00, 0x00, 0x02, 0x05, 0xFF, 0x12};
    EXPECT_EQ(port.Write(frame, sizeof frame), sizeof frame);
    const auto got = pty.read(1000, sizeof frame);
    EXPECT_EQ(got, std::vector<uint8_t>(frame, frame + sizeof frame));
}

TEST_P(SerialDevices, OtherEndClosingIsSurvivedAndTheNextOpenWorks)
{
    auto pty = std::make_unique<PtyPair>();
    TSerial port(MapOf({{1, pty->devicePath()}}), GetParam());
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

INSTANTIATE_TEST_SUITE_P(Kinds, SerialDevices,
                         testing::Values(SerialDevice::Kind::System, SerialDevice::Kind::Qt),
                         [](const auto& info) {
                             return info.param == SerialDevice::Kind::System ? "System" : "Qt";
                         });

namespace {

// Counts the port's reports of arriving bytes and keeps what they brought.
struct Reports {
    int count = 0;
    std::vector<uint8_t> got;
    explicit Reports(TSerial& port)
    {
        port.SetDataCallback([this, &port] {
            ++count;
            uint8_t buf[64];
            const uint32_t n = port.Read(buf, sizeof buf);
            got.insert(got.end(), buf, buf + n);
        });
    }
};

// Runs the event loop while writing `bytes` one by one at the line's pace (about 1 ms a byte at
// 9600 baud) on the other end, and a while after; returns how often the port reported bytes.
int ReportsWhileTrickling(Reports& reports, PtyPair& pty, int bytes)
{
    const int before = reports.count;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < bytes; ++i) {
        pty.write({static_cast<uint8_t>(i)});
        while (t.nsecsElapsed() < (i + 1) * 1'100'000LL)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    while (t.elapsed() < bytes + 60)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return reports.count - before;
}

} // namespace

// A reader that says how many bytes its frame still needs is woken once they can be there, not
// for each of them; with nothing expected every byte wakes it. Fewer bytes than expected are
// still reported when their time is up, and the next byte after that wakes the reader at once.
// The timing is judged on a quiet run: a busy machine gets up to three (OnAQuietRun).
TEST(SerialWakes, ExpectedBytesComeInOneReportAndNothingIsHeldBack)
{
    OnAQuietRun(3, [] {
        PtyPair pty;
        TSerial port(MapOf({{1, pty.devicePath()}}), SerialDevice::Kind::System);
        ASSERT_TRUE(port.Open(1, 9600));

        Reports reports(port);
        std::vector<uint8_t>& got = reports.got;
        const int everyByte = ReportsWhileTrickling(reports, pty, 12);
        EXPECT_GE(everyByte, 6) << "bytes at the line's pace arrive one by one";
        EXPECT_EQ(got.size(), 12u);

        got.clear();
        port.ExpectBytes(12);
        const int expected = ReportsWhileTrickling(reports, pty, 12);
        EXPECT_LE(expected, 2);
        EXPECT_EQ(got.size(), 12u);

        // Five bytes where twenty were expected: reported when the twenty's time is up.
        got.clear();
        port.ExpectBytes(20);
        ReportsWhileTrickling(reports, pty, 5);
        EXPECT_EQ(got.size(), 5u);
        port.ExpectBytes(15);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 40)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pty.write({0x55});
        t.restart();
        while (got.size() < 6 && t.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(got.size(), 6u);
        EXPECT_LT(t.elapsed(), 30) << "after the expected time every byte wakes the reader again";
    });
}

// The other end going away while the port is not listening is still noticed.
TEST(SerialWakes, AHangUpWhileWaitingForTheRestOfAFrameClosesThePort)
{
    auto pty = std::make_unique<PtyPair>();
    TSerial port(MapOf({{1, pty->devicePath()}}), SerialDevice::Kind::System);
    ASSERT_TRUE(port.Open(1, 9600));
    bool lost = false;
    port.SetLostCallback([&] { lost = true; });
    port.ExpectBytes(30);
    pty.reset();
    QElapsedTimer t;
    t.start();
    while (!lost && t.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(lost);
    EXPECT_TRUE(port.WasLost());
    EXPECT_FALSE(port.IsOpen());
}
