// Figures of the whole program (no pass or fail): how soon after its start the first request is
// on the line, how much memory it holds after live readings, and how much processor it takes (and
// how often it is woken) while polling the simulator, with the conversation's rate over the same
// time from the simulator's frame log, and while no analyser is attached once the port search has
// given up.
//   bench_window [seconds of live readings before the memory figure, default 60]
// The program runs offscreen unless QT_QPA_PLATFORM says otherwise (xvfb-run -a with
// QT_QPA_PLATFORM=xcb measures it with a real window).

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <map>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

struct Program {
    QTemporaryDir home;
    QProcess process;
    explicit Program(const QString& ports)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ZORG_PORTS"), ports);
        process.setProcessEnvironment(env);
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(QStringLiteral(ZORG_LITE_PATH), {QStringLiteral("--home"), home.path()});
        process.waitForStarted(5000);
    }
    ~Program()
    {
        process.terminate();
        if (!process.waitForFinished(5000)) process.kill();
    }
    QString proc(const char* file) const
    {
        QFile f(QStringLiteral("/proc/%1/%2").arg(process.processId()).arg(QLatin1String(file)));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    long residentKiB() const
    {
        for (const QString& line : proc("status").split('\n'))
            if (line.startsWith(QLatin1String("VmRSS:")))
                return line.split(' ', Qt::SkipEmptyParts)[1].toLong();
        return -1;
    }
    double cpuSeconds() const
    {
        const QString stat = proc("stat");
        const QStringList f = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        return (f.value(11).toDouble() + f.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
    }
    // Times each of the program's threads went to sleep waiting for something, since it started.
    std::map<QString, long> wakeUps() const
    {
        std::map<QString, long> n;
        const QString tasks = QStringLiteral("/proc/%1/task").arg(process.processId());
        for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile f(tasks + QLatin1Char('/') + task + QStringLiteral("/status"));
            if (!f.open(QIODevice::ReadOnly)) continue;
            for (const QByteArray& line : f.readAll().split('\n'))
                if (line.startsWith("voluntary_ctxt_switches:"))
                    n[task] = line.mid(24).trimmed().toLong();
        }
        return n;
    }
    // Wake-ups between two counts; a thread that ended meanwhile counts what it had before.
    static long WakeUpsBetween(const std::map<QString, long>& before,
                               const std::map<QString, long>& after)
    {
        long n = 0;
        for (const auto& [task, count] : after) {
            const auto it = before.find(task);
            n += count - (it == before.end() ? 0 : it->second);
        }
        return n;
    }
    // Share of one processor and wake-ups a second over the next `seconds`; with `requests`, the
    // requests a second it counts over the same time too.
    void measure(const char* what, int seconds, const std::function<long()>& requests = {}) const
    {
        const double before = cpuSeconds();
        const auto wakesBefore = wakeUps();
        const long requestsBefore = requests ? requests() : 0;
        QElapsedTimer t;
        t.start();
        QThread::sleep(seconds);
        const double elapsed = t.elapsed() / 1000.0;
        std::printf("%s: %.2f %% of one core, %.0f wake-ups a second", what,
                    100.0 * (cpuSeconds() - before) / elapsed,
                    WakeUpsBetween(wakesBefore, wakeUps()) / elapsed);
        if (requests)
            std::printf(", %.1f exchanges a second", (requests() - requestsBefore) / elapsed);
        std::printf(" (%d s)\n", seconds);
    }
};

struct Simulator {
    QTemporaryDir dir;
    QProcess process;
    QString device;
    QString log = dir.filePath(QStringLiteral("frames.log"));
    explicit Simulator(const QStringList& args)
    {
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(QStringLiteral(K7SIM_PATH), args + QStringList{QStringLiteral("--log"), log});
        process.waitForStarted(5000);
        process.waitForReadyRead(5000);
        device = QString::fromLocal8Bit(process.readLine()).trimmed();
    }
    ~Simulator()
    {
        process.terminate();
        process.waitForFinished(3000);
    }
    // Requests it has heard so far (one line each in its frame log).
    long requests() const
    {
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly)) return 0;
        long n = 0;
        while (!f.atEnd())
            if (f.readLine().contains(" in ")) ++n;
        return n;
    }
};

double MillisecondsToFirstRequest()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    const QString slave = QString::fromLocal8Bit(ptsname(master));
    const int keeper = ::open(ptsname(master), O_RDWR | O_NOCTTY); // keeps the pair open
    QElapsedTimer t;
    t.start();
    Program program(QStringLiteral("1=") + slave);
    pollfd p{master, POLLIN, 0};
    const bool got = ::poll(&p, 1, 20000) > 0;
    const double ms = t.nsecsElapsed() / 1e6;
    ::close(keeper);
    ::close(master);
    return got ? ms : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int liveSeconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;

    double best = 1e9, sum = 0;
    const int starts = 5;
    for (int i = 0; i < starts; ++i) {
        const double ms = MillisecondsToFirstRequest();
        best = std::min(best, ms);
        sum += ms;
    }
    std::printf("start to first request on the line: %.0f ms best, %.0f ms mean of %d starts\n",
                best, sum / starts, starts);

    {
        Simulator sim({});
        Program program(QStringLiteral("1=") + sim.device);
        QThread::sleep(liveSeconds);
        std::printf("resident memory after %d s of live readings (k7sim at 9600 baud): %.1f MiB\n",
                    liveSeconds, program.residentKiB() / 1024.0);
        program.measure("polling k7sim at 9600 baud", 30, [&sim] { return sim.requests(); });
    }
    {
        Simulator sim({QStringLiteral("--no-pace")});
        Program program(QStringLiteral("1=") + sim.device);
        QThread::sleep(3);
        program.measure("polling k7sim unpaced (as fast as it answers)", 10,
                        [&sim] { return sim.requests(); });
    }
    {
        // The search tries the one port for 5 s and gives up ("Связь" red).
        Program program(QStringLiteral("1=/nonexistent/zorg-bench"));
        QThread::sleep(15);
        program.measure("no analyser attached, the port search given up", 30);
    }
    return 0;
}
