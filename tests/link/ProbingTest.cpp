/*
 * Checks how PortProbe looks for the analyser on ports 1 to 64 through TSerial's PortMap. Ports
 * with a PtyPair lead to a real pseudo-terminal, and every other port maps to a path with no
 * device. The fixture logs each change of open port through the Changed signal, and ticks() calls
 * the search timer's slot directly, so the cases do not wait on real time. The cases cover a fixed
 * port, a search over marked ports, a search over all ports, and the watch that reopens a port
 * whose device went away.
 */
#include "link/Probing.h"
#include "PtyPair.h"
#include "link/ExchangeTestAccess.h"
#include "measure/LinkDisplay.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <map>

namespace {

// Ports 1..64 lead nowhere except those given a pseudo-terminal.
struct Probing : testing::Test {
    // The pseudo-terminals are keyed by port number and must outlive the TSerial that opens them.
    std::map<int, std::unique_ptr<PtyPair>> present;
    TESystem system;
    ReadingsTable table;
    // Members are built in declaration order, so system and table must be declared before the
    // engine and the probe that take references to them.
    ExchangeEngine engine{system, table};
    PortProbe probe{system, engine};
    std::vector<int> opened; // every successful open, in order

    Probing()
    {
        QObject::connect(&probe, &PortProbe::Changed, [this] {
            // A port is logged only while it is open and differs from the last entry, so repeated
            // signals for one port add nothing, while a return to it after another port is logged
            // again.
            if (system.Port && system.Port->IsOpen() &&
                (opened.empty() || opened.back() != system.Port->PortNumber()))
                opened.push_back(system.Port->PortNumber());
        });
    }
    // Each call replaces system.Port with a new TSerial over a fresh 64-entry map, so a case can
    // change which ports exist between presses.
    void plug(std::initializer_list<int> ports)
    {
        for (int n : ports)
            present[n] = std::make_unique<PtyPair>();
        PortMap map;
        for (int n = 1; n <= 64; ++n)
            map.Set(n, present.count(n) ? present[n]->devicePath()
                                        : QStringLiteral("/dev/zorg-none-%1").arg(n));
        system.Port = std::make_unique<TSerial>(map);
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            probe.TimerSwzTimer();
    }
};

} // namespace

TEST_F(Probing, FixedPortOpensOnceAndStaysOpenWhenSilent)
{
    plug({3});
    probe.FixedPort = 3;
    probe.PressLink();
    EXPECT_TRUE(system.Port->IsOpen());
    // The port answered nothing, yet it stays open with no search timer running, and an identity
    // request is pending.
    EXPECT_EQ(DisplayOf(probe.Status).PortLabel, QStringLiteral("порт COM3"));
    EXPECT_FALSE(probe.TimerSwz.isActive());
    EXPECT_TRUE(Inside(engine).IdentityRequested);

    probe.FixedPort = 4;
    probe.PressLink();
    EXPECT_EQ(DisplayOf(probe.Status).PortLabel,
              QStringLiteral("порт COM4 (/dev/zorg-none-4) недоступен: ") + probe.Status.Reason);
    EXPECT_FALSE(probe.Status.Reason.isEmpty());
    EXPECT_TRUE(probe.PortOpenFailed);
}

TEST_F(Probing, MarkedPortsWhereOnlyTheSecondAnswers)
{
    plug({2, 5});
    probe.PortChoiceMode = PortChoice::Polled;
    // Bit n−1 marks COM n.
    probe.PortMask = (1 << 1) | (1 << 4); // COM2 and COM5
    probe.PressLink();
    EXPECT_EQ(opened, (std::vector<int>{2}));
    // After five silent ticks the probe leaves COM2 for the next marked port.
    ticks(5); // COM2 stays silent for five ticks
    EXPECT_EQ(opened, (std::vector<int>{2, 5}));
    EXPECT_FALSE(probe.Status.Answered);

    TProtokol answer;
    answer.SetMessage(42, 7, 0, {1, 1, '0', 0});
    present[5]->write(answer.Encode(0xFA, 0));
    // Receiving is pumped by hand every 2 ms, up to 100 times, until the engine counts the answer
    // written on COM5's master.
    for (int i = 0; i < 100 && engine.State().Answers == 0; ++i) {
        ExchangeTestAccess::ReceiveTick(engine);
        QThread::msleep(2);
    }
    // One more tick lets the probe notice the answer, stop searching, reset the gauge to 0 and
    // keep the port open.
    ticks(1);
    EXPECT_TRUE(probe.Status.Answered);
    EXPECT_FALSE(probe.TimerSwz.isActive());
    EXPECT_EQ(probe.Status.Gauge, 0);
    EXPECT_TRUE(system.Port->IsOpen());
}

TEST_F(Probing, SilentMarkedPortsAreEachTriedTwiceThenTheSearchGivesUp)
{
    plug({2, 5});
    probe.PortChoiceMode = PortChoice::Polled;
    probe.PortMask = (1 << 1) | (1 << 4);
    probe.PressLink();
    // Five ticks per port over two rounds gives 2, 5, 2, 5. The search then gives up with the
    // gauge at 100 and the port closed.
    ticks(20);
    EXPECT_EQ(opened, (std::vector<int>{2, 5, 2, 5}));
    EXPECT_EQ(DisplayOf(probe.Status).PortLabel, QStringLiteral("Прибор не обнаружен"));
    EXPECT_EQ(probe.Status.Gauge, 100);
    EXPECT_FALSE(system.Port->IsOpen());
    EXPECT_FALSE(probe.TimerSwz.isActive());
}

TEST_F(Probing, AbsentMarkedPortsUseUpTheLimit)
{
    plug({});
    probe.PortChoiceMode = PortChoice::Polled;
    probe.PortMask = (1 << 1) | (1 << 4);
    probe.PressLink();
    EXPECT_EQ(probe.ProbeLimit, 0) << "both opens failed in the first pass";
    int ticksToGiveUp = 0;
    while (probe.TimerSwz.isActive() && ticksToGiveUp < 50) {
        probe.TimerSwzTimer();
        ++ticksToGiveUp;
    }
    EXPECT_EQ(DisplayOf(probe.Status).PortLabel, QStringLiteral("Прибор не обнаружен"));
    // With no port opening, each pass still takes five ticks, so the search stops after two passes
    // of five.
    EXPECT_EQ(ticksToGiveUp, 10) << "a second pass after five ticks, then five more";
}

TEST_F(Probing, NoMarkedPortMeansCom1)
{
    plug({1});
    probe.PortChoiceMode = PortChoice::Polled;
    probe.PortMask = 0;
    probe.PressLink();
    // An empty mask is expected to become 1, which is COM1.
    EXPECT_EQ(probe.PortMask, 1);
    EXPECT_EQ(opened, (std::vector<int>{1}));
}

TEST_F(Probing, AllPortsWrapAfter64AndStopAt128Attempts)
{
    plug({});
    probe.PortChoiceMode = PortChoice::All;
    probe.ProbeIndex = 60;
    probe.PressLink();
    EXPECT_EQ(probe.ProbeCount, 128);
    // Starting at index 60, the count runs 4 + 64 + 60 = 128 attempts and wraps back to index 60.
    EXPECT_EQ(probe.ProbeIndex, 60) << "61..64, 1..64, 1..60: 128 attempts";

    plug({7});
    probe.ProbeIndex = 0;
    probe.PressLink();
    EXPECT_EQ(opened, (std::vector<int>{7}));
    // Starting from index 0, COM7 is found on the seventh attempt.
    EXPECT_EQ(probe.ProbeCount, 7);
}

TEST_F(Probing, APortFoundBySearchingIsWaitedForWhenItsDeviceGoesAndOpenedWhenItIsBack)
{
    QTemporaryDir dir;
    // A symbolic link stands in for a device name that disappears with its adapter and can come
    // back later.
    const QString link = dir.filePath(QStringLiteral("ttyUSB0"));
    auto device = std::make_unique<PtyPair>();
    ASSERT_TRUE(QFile::link(device->devicePath(), link));
    PortMap map;
    map.Set(2, link);
    system.Port = std::make_unique<TSerial>(map);
    probe.PortChoiceMode = PortChoice::Polled;
    probe.PortMask = 1 << 1; // COM2
    probe.PressLink();
    TProtokol answer;
    answer.SetMessage(42, 7, 0, {1, 1, '0', 0});
    device->write(answer.Encode(0xFA, 0));
    for (int i = 0; i < 100 && engine.State().Answers == 0; ++i) {
        ExchangeTestAccess::ReceiveTick(engine);
        QThread::msleep(2);
    }
    ticks(1);
    ASSERT_TRUE(probe.Status.Answered);
    // This is cleared so that the final check shows the reopen requested identity again.
    Inside(engine).IdentityRequested = false;

    device.reset(); // the adapter is pulled, and its name goes with it
    QFile::remove(link);
    // Receiving is pumped until the port notices the vanished device and closes, with at most 50
    // tries.
    for (int i = 0; i < 50 && system.Port->IsOpen(); ++i) {
        ExchangeTestAccess::ReceiveTick(engine);
        QThread::msleep(2);
    }
    EXPECT_EQ(probe.Status.Port, ProbeStatus::PortState::Gone);
    EXPECT_TRUE(probe.TimerWatch.isActive());
    EXPECT_FALSE(probe.TimerSwz.isActive()) << "no new search: the same device is awaited";
    probe.TimerWatchTimer();
    EXPECT_FALSE(system.Port->IsOpen()) << "still gone";

    PtyPair back;
    ASSERT_TRUE(QFile::link(back.devicePath(), link));
    // The watch tick reopens the same number through the restored link. The port is then Open, the
    // watch timer stops, and the engine starts over with an identity request.
    probe.TimerWatchTimer();
    EXPECT_TRUE(system.Port->IsOpen());
    EXPECT_EQ(system.Port->PortNumber(), 2);
    EXPECT_EQ(probe.Status.Port, ProbeStatus::PortState::Open);
    EXPECT_FALSE(probe.TimerWatch.isActive());
    EXPECT_TRUE(engine.State().IdentityRequested) << "the conversation starts afresh";
}
