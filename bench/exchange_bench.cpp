// How close the conversation comes to what the line allows. The engine runs on its own timers
// against k7sim paced at 9600 baud; the line limit is 960 bytes/s over the bytes that one request
// and its answer take. Also: the program's CPU time per exchange.
//
// Usage: bench_exchange [seconds] [k7sim options...]
#include "link/Exchange.h"
#include "link/ExchangeTestAccess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {
double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Counts the answers the receive tick hands over (the frame log is called once per frame).
struct AnswerCounter : ExchangeView {
    int answers = 0;
    void LogFrame(const TProtokol&) override { ++answers; }
};
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    QStringList simArgs;
    for (int i = 2; i < argc; ++i)
        simArgs << QString::fromLocal8Bit(argv[i]);

    QProcess sim;
    sim.start(QStringLiteral(K7SIM_PATH), simArgs);
    if (!sim.waitForStarted() || !sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "k7sim did not start\n");
        return 1;
    }
    const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();

    TESystem system;
    PortMap map;
    map.Set(1, device);
    system.Port = std::make_unique<TSerial>(map);
    if (!system.Port->Open(1, 9600)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(device));
        return 1;
    }
    AnswerCounter counter;
    ReadingsTable table;
    ExchangeEngine engine(system, table, &counter);
    engine.SetDebugLog(true);
    Inside(engine).IdentityRequested = false; // list 1 only: the figure is about the readings cycle
    int requests = 0;
    QObject::connect(&ExchangeTestAccess::Timer1(engine), &QTimer::timeout, [&] { ++requests; });

    const auto runFor = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    // Warm up for a second, then measure.
    engine.Start();
    runFor(1000);

    const uint64_t read0 = system.Port->TotalRead(), written0 = system.Port->TotalWritten();
    const int requests0 = requests, answers0 = counter.answers,
              errors0 = system.Receive.ChecksumErrors;
    const double cpu0 = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(seconds * 1000);
    const double elapsed = wall.elapsed() / 1000.0;
    const double cpu = CpuSeconds() - cpu0;
    const uint64_t read = system.Port->TotalRead() - read0;
    const uint64_t written = system.Port->TotalWritten() - written0;
    const int sent = requests - requests0;
    const int answered = counter.answers - answers0;

    ExchangeTestAccess::Timer1(engine).stop();
    ExchangeTestAccess::Timer2(engine).stop();
    sim.terminate();
    sim.waitForFinished(2000);

    const double exchanges = answered;
    const double perSecond = exchanges / elapsed;
    const double bytesPerExchange = exchanges > 0 ? double(read + written) / exchanges : 0;
    const double lineLimit = bytesPerExchange > 0 ? 960.0 / bytesPerExchange : 0;
    std::printf("exchanges: %.0f in %.1f s = %.1f/s\n", exchanges, elapsed, perSecond);
    std::printf("bytes per exchange: %.1f (request + answer)\n", bytesPerExchange);
    std::printf("line-rate limit: %.1f exchanges/s; achieved %.2f of it\n", lineLimit,
                lineLimit > 0 ? perSecond / lineLimit : 0);
    std::printf(
        "program CPU: %.3f s for %.0f exchanges = %.1f us per exchange (%.1f%% of one core)\n", cpu,
        exchanges, exchanges > 0 ? cpu * 1e6 / exchanges : 0, 100 * cpu / elapsed);
    std::printf("requests sent: %d, answers: %d, checksum errors: %d\n", sent, answered,
                system.Receive.ChecksumErrors - errors0);
    return 0;
}
