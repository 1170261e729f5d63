// The program's own exchange engine against the built k7sim on its pseudo-terminal, where the
// line's own timing is what is tested: answers that an adapter hands over in pieces. (Every
// answer landing where the program looks is tested against the same instrument in memory,
// tests/link/AnalyserLinkTest.cpp.)

#include "SimProcess.h"

#include "link/Exchange.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

bool RunUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The program's exchange engine started on the simulator's line.
struct OnSim {
    TESystem system;
    ReadingsTable table;
    ExchangeEngine engine{system, table};
    explicit OnSim(const Sim& sim)
    {
        system.Port = OpenSimPort(sim);
        if (system.Port) engine.Start();
    }
};

} // namespace

// An adapter that hands the answers over in two pieces with a pause between them: every answer
// is waited for to its end, so no request goes into the rest of an answer and the readings come
// at the rate the pauses allow; the wait learns the pause and stays well below the polling second.
TEST(ProgramAgainstSimulator, AnswersInBurstsAreWaitedForToTheirEnd)
{
    for (int pause : {40, 100}) {
        SCOPED_TRACE(pause);
        Sim sim({QStringLiteral("--burst"), QString::number(pause)}, true);
        OnSim on(sim);
        ASSERT_TRUE(on.system.Port);
        ExchangeEngine& engine = on.engine;
        ASSERT_TRUE(RunUntil([&] { return engine.Readings().At(7, 1) != "0"; }));
        const uint64_t answers0 = engine.State().Answers;
        RunUntil([] { return false; }, 2000);
        const uint64_t answers = engine.State().Answers - answers0;
        engine.Pause();

        // The first frame is waited for generously; the pause is learned from the good answers.
        EXPECT_EQ(engine.State().CutFrames, 0u);
        EXPECT_GE(engine.LearnedPause(), pause * 0.5);
        EXPECT_LE(engine.LearnedPause(), pause * 1.5);
        EXPECT_GE(engine.FrameWait(), 2 * pause);
        EXPECT_LT(engine.FrameWait(), ExchangeEngine::MaxFrameWait);
        // About 25 ms of line and the pause per exchange; half of that in two seconds at least.
        EXPECT_GE(answers, static_cast<uint64_t>(1000 / (25 + pause)));
        EXPECT_EQ(sim.Stop(), 0);
        const QString report = sim.Report();
        EXPECT_TRUE(report.contains(QStringLiteral(" 0 requests inside an answer")))
            << report.toStdString();
    }
}
