// The program's own exchange engine against the built k7sim: every answer the simulator gives
// lands where the program expects it. The line is unpaced so the long printer jobs stay short.

#include "SimProcess.h"
#include "link/ExchangeTestAccess.h"

#include "link/Exchange.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Window : ExchangeView {
    QString identity;
    std::vector<ReceiveFault> faults;
    int coefficientsRead = 0;
    std::vector<PrinterJob> jobsDone;
    int frames = 0; // with the debug log on
    void IdentityRead(const QString& text) override { identity = text; }
    void LogFrame(const TProtokol&) override { ++frames; }
    void ReceiveStopped(ReceiveFault fault) override { faults.push_back(fault); }
    void CoefficientsRead() override { ++coefficientsRead; }
    void PrinterJobDone(PrinterJob job) override { jobsDone.push_back(job); }
};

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
    Window window;
    ReadingsTable table;
    ExchangeEngine engine{system, table, &window};
    explicit OnSim(const Sim& sim)
    {
        system.Port = OpenSimPort(sim);
        if (system.Port) engine.Start();
    }
};

} // namespace

TEST(ProgramAgainstSimulator, EveryAnswerLandsWhereTheProgramLooks)
{
    Sim sim({QStringLiteral("--no-pace")});
    OnSim on(sim);
    ASSERT_TRUE(on.system.Port);
    TESystem& system = on.system;
    Window& window = on.window;
    ExchangeEngine& engine = on.engine;

    // Identity, then the readings list.
    ASSERT_TRUE(RunUntil([&] { return !Inside(engine).IdentityRequested; }));
    EXPECT_EQ(window.identity, QStringLiteral("К-72 №001234"));
    ASSERT_TRUE(RunUntil([&] { return engine.Readings().At(16, 1) != "0"; }));
    RunUntil([] { return false; }, 200);
    const QRegularExpression number(QStringLiteral(R"(^\d+(\.\d+)?$)"));
    for (auto [group, item] :
         {std::pair{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {6, 2}, {7, 1}, {16, 1}})
        EXPECT_TRUE(number.match(engine.Readings().At(group, item)).hasMatch())
            << group << "," << item << ": " << engine.Readings().At(group, item).toStdString();
    EXPECT_EQ(engine.Readings().At(6, 3), QStringLiteral("БЕНЗ"));

    // Commands: the fuel button asks for the next fuel, pump and zero show in the pump state.
    engine.Command(InstrumentCommand::FuelType);
    EXPECT_TRUE(RunUntil([&] { return Inside(engine).FuelType == 1; }));
    EXPECT_TRUE(RunUntil([&] { return engine.Readings().At(6, 3) == QStringLiteral("ПРОП"); }));
    engine.Command(InstrumentCommand::Pump);
    EXPECT_TRUE(RunUntil([&] { return Inside(engine).PumpState == PumpStatus::Running; }));
    engine.Command(InstrumentCommand::Zero);
    EXPECT_TRUE(RunUntil([&] { return Inside(engine).PumpState == PumpStatus::Zeroing; }));

    // A coefficient pass, then the signals with the cell thermostat.
    engine.SetMode(PollMode::Coefficients);
    ASSERT_TRUE(RunUntil([&] { return window.coefficientsRead == 1; }));
    EXPECT_EQ(engine.Readings().At(1, 19), "128");
    EXPECT_EQ(engine.Readings().At(2, 7), "480");
    EXPECT_EQ(engine.Readings().At(13, 1), "132");
    std::array<bool, 35> all;
    all.fill(true);
    engine.SetSignalsWanted(all);
    EXPECT_TRUE(RunUntil([&] { return engine.State().CellTemperatureText.has_value(); }));
    EXPECT_TRUE(number.match(engine.State().CellPowerText.value_or("")).hasMatch());

    // The printer: its clock, a header written and read back, the clock set.
    engine.SetMode(PollMode::Printer);
    const QRegularExpression date(QStringLiteral(R"(^\d\d\.\d\d\.\d\d$)"));
    EXPECT_TRUE(RunUntil([&] { return date.match(Inside(engine).PrinterDateText).hasMatch(); }));
    std::array<int32_t, 64> header{};
    for (int i = 0; i < 63; ++i)
        header[i] = i % 22 == 21 ? 0 : 0xC0 + i % 32; // "АБВ..."
    engine.WritePrinterHeader(header);
    ASSERT_TRUE(RunUntil([&] { return engine.State().PrinterTask == 0; }));
    Inside(engine).PrinterHeader.fill(0); // what is read back must come from the printer
    engine.ReadPrinterHeader();
    ASSERT_TRUE(RunUntil([&] { return window.jobsDone.size() == 2; }));
    EXPECT_EQ(window.jobsDone.back(), PrinterJob::ReadHeader);
    EXPECT_EQ(engine.State().PrinterHeader, header);

    const int clock[6] = {50, 59, 23, 24, 12, 31}; // 24.12.31 23:59:50
    std::array<uint8_t, 12> digits{};
    for (int k = 0; k < 6; ++k) {
        const int bcd = clock[k] / 10 * 16 + clock[k] % 10;
        digits[2 * k] = uint8_t('0' + bcd % 10);
        digits[2 * k + 1] = uint8_t('0' + bcd / 10);
    }
    engine.SetPrinterClock(digits);
    ASSERT_TRUE(RunUntil([&] { return Inside(engine).PrinterTask == 0; }));
    EXPECT_TRUE(RunUntil([&] { return Inside(engine).PrinterDateText == "24.12.31"; }));
    EXPECT_TRUE(RunUntil([&] { return Inside(engine).PrinterTimeText.startsWith("23:59:5"); }));

    EXPECT_TRUE(window.faults.empty());
    EXPECT_EQ(system.Receive.ChecksumErrors, 0);
}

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
    for (const Case& c : {Case{"paced", {}}, Case{"unpaced", {QStringLiteral("--no-pace")}}}) {
        SCOPED_TRACE(c.what);
        const bool paced = c.arguments.isEmpty();
        Sim sim(c.arguments, true);
        OnSim on(sim);
        ASSERT_TRUE(on.system.Port);
        on.engine.SetDebugLog(true);
        ASSERT_TRUE(RunUntil([&] { return on.engine.Readings().At(7, 1) != "0"; }));
        RunUntil([] { return false; }, 500); // the answers' sizes and the line's pace learned

        const int frames0 = on.window.frames;
        WakeCounter wakes;
        RunUntil([] { return false; }, 2000);
        const int frames = on.window.frames - frames0;
        on.engine.Pause();

        if (paced) {
            // The line takes about 25 ms an exchange; before, four wakes went to each answer.
            EXPECT_GE(frames, 50);
            EXPECT_LT(wakes.count, 2 * frames);
        } else {
            EXPECT_GE(frames, 4 * 40) << "far beyond what 9600 baud allows";
        }
        EXPECT_EQ(sim.Stop(), 0);
        const QString report = sim.Report();
        EXPECT_TRUE(report.contains(QStringLiteral(" 0 requests inside an answer")))
            << report.toStdString();
    }
}
