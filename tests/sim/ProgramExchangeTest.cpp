// The program's own exchange engine against the built k7sim on its pseudo-terminal, where the
// line's own timing is what is tested: answers that an adapter hands over in pieces. (Every
// answer landing where the program looks is tested against the same instrument in memory,
// tests/link/AnalyserLinkTest.cpp.)

#include "QuietAttempt.h"
#include "SimProcess.h"

#include "link/Exchange.h"
#include "link/ExchangeTestAccess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Counts what wakes the event loop up: timer ticks and reports of arriving bytes.
struct WakeCounter : QObject {
    int count = 0;
    WakeCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~WakeCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer || event->type() == QEvent::SockAct) ++count;
        return false;
    }
};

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
// The timing is judged on a quiet run: a busy machine gets up to three (OnAQuietRun).
TEST(ProgramAgainstSimulator, AnswersInBurstsAreWaitedForToTheirEnd)
{
    for (int pause : {40, 100}) {
        SCOPED_TRACE(pause);
        OnAQuietRun(3, [pause] {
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
        });
    }
}

// A line that keeps its pace wakes the program about once an answer: after a request the port
// does not listen until the request and an answer as long as the last one to the same request
// can have crossed the line, and an answer whole at that look is followed by the next request at
// once. The requests still wait for the whole answer; a line faster than its rate (unpaced) is
// listened to as before and answered as fast as it goes.
TEST(ProgramAgainstSimulator, APacedLineWakesTheProgramAboutOnceAnAnswer)
{
    struct Case {
        const char* what;
        QStringList arguments;
    };
    bool heldUp = false;
    for (const Case& c : {Case{"paced", {}}, Case{"unpaced", {QStringLiteral("--no-pace")}}}) {
        SCOPED_TRACE(c.what);
        const bool paced = c.arguments.isEmpty();
        Sim sim(c.arguments, true);
        OnSim on(sim);
        ASSERT_TRUE(on.system.Port);
        int answers = 0;
        QObject::connect(&on.engine, &ExchangeEngine::FrameHandled, [&answers] { ++answers; });
        on.engine.SetDebugLog(true);
        ASSERT_TRUE(RunUntil([&] { return on.engine.Readings().At(7, 1) != "0"; }));
        RunUntil([] { return false; }, 500); // the answers' sizes and the line's pace learned

        // A program or a simulator held up by a busy machine makes answers come whole, and the
        // engine listens again until the line has shown its pace anew: only a second in which
        // the line kept its pace throughout and the event loop was never held up for longer than
        // an exchange says anything of the wakes, and the first such second counts.
        int frames = 0, wakeCount = 0;
        bool judged = !paced, everLooked = false, everHeldUp = false;
        for (int second = 0; second < (paced ? 8 : 1) && !judged; ++second) {
            const int frames0 = answers;
            WakeCounter wakes;
            QElapsedTimer window, step;
            window.start();
            step.start();
            qint64 longest = 0;
            bool looking = true;
            while (window.elapsed() < 1000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                longest = std::max(longest, step.restart());
                looking = looking && ExchangeTestAccess::LooksForAnswers(on.engine);
            }
            frames = answers - frames0;
            wakeCount = wakes.count;
            judged = longest < 20 && looking;
            everLooked = everLooked || ExchangeTestAccess::LooksForAnswers(on.engine);
            everHeldUp = everHeldUp || longest >= 20;
        }
        if (!paced) {
            const int frames0 = answers;
            RunUntil([] { return false; }, 2000);
            frames = answers - frames0;
        }
        on.engine.Pause();

        if (paced && !judged) {
            // Not one second to judge by: the machine was busy, which the loop saw or the line
            // lost its pace by; a quiet loop on a paced line that never looked is a fault.
            EXPECT_TRUE(everLooked || everHeldUp) << "the paced line was listened to throughout";
            heldUp = true;
        } else if (paced) {
            // The line takes about 25 ms an exchange; listening to it, four wakes or more went to
            // each answer (the start byte, the header, the rest, the polling tick).
            EXPECT_GE(frames, 20);
            EXPECT_LT(wakeCount, 3 * frames);
        } else {
            EXPECT_GE(frames, 4 * 40) << "far beyond what 9600 baud allows";
        }
        EXPECT_EQ(sim.Stop(), 0);
        const QString report = sim.Report();
        EXPECT_TRUE(report.contains(QStringLiteral(" 0 requests inside an answer")))
            << report.toStdString();
    }
    if (heldUp) GTEST_SKIP() << "the machine held the program up in every second of the paced line";
}
