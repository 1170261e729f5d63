#include "PtyPair.h"
#include "link/Exchange.h"
#include "link/ExchangeTestAccess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

struct MessageView {
    std::vector<ReceiveFault> faults;
};

// The engine on a real pseudo-terminal; the test plays the analyser on the master side.
struct OnLine : testing::Test {
    PtyPair pty;
    TESystem system;
    MessageView view;
    ReadingsTable table;
    ExchangeEngine engine{system, table};

    void SetUp() override
    {
        QObject::connect(&engine, &ExchangeEngine::ReceiveStopped,
                         [this](ReceiveFault fault) { view.faults.push_back(fault); });
        ASSERT_TRUE(pty.ok());
        PortMap map;
        map.Set(1, pty.devicePath());
        system.Port = std::make_unique<TSerial>(map);
        ASSERT_TRUE(system.Port->Open(1, 9600));
    }
    void runFor(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

int CountFrames(const std::vector<uint8_t>& bytes)
{
    TProtokol rx;
    int n = 0;
    for (uint8_t b : bytes) {
        rx.PutByte(b);
        while (rx.NextFrame())
            ++n;
    }
    return n;
}

} // namespace

TEST_F(OnLine, WithoutAnInstrumentOneRequestGoesOutPerSecond)
{
    engine.Start();
    runFor(2500);
    const int requests = CountFrames(pty.read(100));
    EXPECT_GE(requests, 2);
    EXPECT_LE(requests, 4);
    EXPECT_EQ(engine.State().Answers, 0);
    EXPECT_EQ(engine.Readings().At(1, 1), "0");
    EXPECT_EQ(ExchangeTestAccess::Timer1(engine).interval(), 1000);
}

TEST_F(OnLine, ABurstThatOverflowsTheRingStopsReceivingUntilRestarted)
{
    engine.Start();
    pty.write(std::vector<uint8_t>(300, 0xCA));
    runFor(200);
    EXPECT_FALSE(ExchangeTestAccess::Timer2(engine).isActive());
    EXPECT_EQ(view.faults, std::vector<ReceiveFault>{ReceiveFault::RingFull});

    // "Связь" starts the receive tick again, and answers flow once more.
    engine.RestartReceive();
    TProtokol answer;
    answer.SetMessage(42, 7, 0, {1, 1, '0', '.', '5', 0});
    pty.write(answer.Encode(0xFA, 0));
    runFor(200);
    EXPECT_TRUE(ExchangeTestAccess::Timer2(engine).isActive());
    EXPECT_EQ(engine.Readings().At(1, 1), "0.5");
}
