// How close the conversation comes to what the line allows. The engine runs on its own timers
// against k7sim paced at 9600 baud; the line limit is 960 bytes/s over the bytes that one request
// and its answer take. Also: the program's CPU time per exchange.
//
// Without k7sim options it then measures the same on noisy lines, where damaged answers must not
// hold the conversation up, with answers that arrive in two pieces (an adapter's bursts), where
// no request may go into the rest of an answer, and with no analyser answering, where one request
// a second goes out.
//
// Usage: bench_exchange [seconds] [k7sim options...]
#include "link/Exchange.h"
#include "link/ExchangeTestAccess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <sys/resource.h>

namespace {
double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Counts the answers the receive tick hands over (the frame log is told of each frame) and the
// polls (each one reports its task).
struct AnswerCounter {
    int answers = 0, requests = 0;
    void Listen(ExchangeEngine& e)
    {
        QObject::connect(&e, &ExchangeEngine::FrameHandled, [this] { ++answers; });
        QObject::connect(&e, &ExchangeEngine::Polled, [this] { ++requests; });
    }
};

void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Figures {
    double elapsed = 0, cpu = 0;
    uint64_t bytes = 0; // both directions
    int requests = 0, answers = 0, checksumErrors = 0;
    uint64_t rejected = 0, cut = 0;
    long midAnswer = -1; // requests k7sim heard while an answer was still on its way
    double frameWait = 0, learnedPause = 0;

    double Rate() const { return answers / elapsed; }
    double RequestRate() const { return requests / elapsed; }
};

// One run of the readings list against a fresh k7sim: a second to warm up, then `seconds`.
std::optional<Figures> Measure(int seconds, const QStringList& simArgs)
{
    QProcess sim;
    sim.setProcessChannelMode(QProcess::SeparateChannels);
    sim.start(QStringLiteral(K7SIM_PATH), simArgs);
    if (!sim.waitForStarted() || !sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "k7sim did not start\n");
        return std::nullopt;
    }
    const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();

    TESystem system;
    PortMap map;
    map.Set(1, device);
    system.Port = std::make_unique<TSerial>(map);
    if (!system.Port->Open(1, 9600)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(device));
        return std::nullopt;
    }
    AnswerCounter counter;
    ReadingsTable table;
    ExchangeEngine engine(system, table);
    counter.Listen(engine);
    engine.SetDebugLog(true);
    Inside(engine).IdentityRequested = false; // list 1 only: the figure is about the readings cycle

    engine.Start();
    RunFor(1000);

    const uint64_t bytes0 = system.Port->TotalRead() + system.Port->TotalWritten();
    const int requests0 = counter.requests, answers0 = counter.answers,
              errors0 = system.Receive.ChecksumErrors;
    const uint64_t rejected0 = engine.State().RejectedAnswers, cut0 = engine.State().CutFrames;
    const double cpu0 = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    RunFor(seconds * 1000);

    Figures f;
    f.elapsed = wall.elapsed() / 1000.0;
    f.cpu = CpuSeconds() - cpu0;
    f.bytes = system.Port->TotalRead() + system.Port->TotalWritten() - bytes0;
    f.requests = counter.requests - requests0;
    f.answers = counter.answers - answers0;
    f.checksumErrors = system.Receive.ChecksumErrors - errors0;
    f.rejected = engine.State().RejectedAnswers - rejected0;
    f.cut = engine.State().CutFrames - cut0;
    f.frameWait = engine.FrameWait();
    f.learnedPause = engine.LearnedPause();

    engine.Pause();
    sim.terminate();
    sim.waitForFinished(2000);
    // "k7sim: ... N requests inside an answer; ..."
    const QString report = QString::fromLocal8Bit(sim.readAllStandardError());
    const QRegularExpression mid(QStringLiteral("(\\d+) requests inside an answer"));
    if (const auto m = mid.match(report); m.hasMatch()) f.midAnswer = m.captured(1).toLong();
    return f;
}

void PrintLineFigures(const Figures& f)
{
    const double bytesPerExchange = f.answers > 0 ? double(f.bytes) / f.answers : 0;
    const double lineLimit = bytesPerExchange > 0 ? 960.0 / bytesPerExchange : 0;
    std::printf("exchanges: %d in %.1f s = %.1f/s\n", f.answers, f.elapsed, f.Rate());
    std::printf("bytes per exchange: %.1f (request + answer)\n", bytesPerExchange);
    std::printf("line-rate limit: %.1f exchanges/s; achieved %.2f of it\n", lineLimit,
                lineLimit > 0 ? f.Rate() / lineLimit : 0);
    std::printf(
        "program CPU: %.3f s for %d exchanges = %.1f us per exchange (%.1f%% of one core)\n", f.cpu,
        f.answers, f.answers > 0 ? f.cpu * 1e6 / f.answers : 0, 100 * f.cpu / f.elapsed);
    std::printf("requests sent: %d, answers: %d, checksum errors: %d, rejected answers: %llu\n",
                f.requests, f.answers, f.checksumErrors,
                static_cast<unsigned long long>(f.rejected));
}

void PrintNoisy(const char* name, const Figures& f, const Figures& clean)
{
    std::printf("%-48s %5.1f exchanges/s = %.2f of clean; %d requests, %llu answers rejected "
                "(%llu given up unfinished); frame wait %.0f ms\n",
                name, f.Rate(), f.Rate() / clean.Rate(), f.requests,
                static_cast<unsigned long long>(f.rejected), static_cast<unsigned long long>(f.cut),
                f.frameWait);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    QStringList simArgs;
    for (int i = 2; i < argc; ++i)
        simArgs << QString::fromLocal8Bit(argv[i]);

    const auto clean = Measure(seconds, simArgs);
    if (!clean) return 1;
    PrintLineFigures(*clean);
    if (!simArgs.isEmpty()) return 0;

    // A fixed seed makes the faults the same on every run.
    const QStringList noisy = {"--seed", "1", "--corrupt", "0.01", "--drop", "0.01"};
    const QStringList heavy = {"--seed", "1",    "--corrupt", "0.05",
                               "--drop", "0.05", "--garbage", "0.05"};
    std::printf("\n== damaged answers, %d s each (the clean line above: %.1f exchanges/s)\n",
                seconds, clean->Rate());
    const auto lightNoise = Measure(seconds, noisy);
    if (!lightNoise) return 1;
    PrintNoisy("--corrupt 0.01 --drop 0.01", *lightNoise, *clean);
    const auto heavyNoise = Measure(seconds, heavy);
    if (!heavyNoise) return 1;
    PrintNoisy("--corrupt 0.05 --drop 0.05 --garbage 0.05", *heavyNoise, *clean);
    std::printf("\n== answers in two pieces with a pause between them (an adapter's bursts), %d s "
                "each; what the timing allows is one exchange per clean period (%.1f ms) plus "
                "the pause\n",
                seconds, 1000 / clean->Rate());
    for (int pause : {40, 100}) {
        const auto bursty = Measure(seconds, {"--burst", QString::number(pause)});
        if (!bursty) return 1;
        const double allowed = 1000 / (1000 / clean->Rate() + pause);
        std::printf("--burst %-3d %5.1f exchanges/s = %.2f of the %.1f/s allowed; requests into "
                    "an answer: %ld; frames given up: %llu; learned pause %.1f ms, frame wait "
                    "%.0f ms\n",
                    pause, bursty->Rate(), bursty->Rate() / allowed, allowed, bursty->midAnswer,
                    static_cast<unsigned long long>(bursty->cut), bursty->learnedPause,
                    bursty->frameWait);
    }
    const auto silent = Measure(seconds, {"--silent"});
    if (!silent) return 1;
    std::printf("%-48s %5.2f requests/s\n", "--silent", silent->RequestRate());
    return 0;
}
