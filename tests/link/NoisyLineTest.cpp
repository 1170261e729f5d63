// The program's exchange against k7sim's instrument (in memory) on a line that corrupts and drops
// bytes: damaged answers are thrown away and counted, the conversation goes on, and the readings
// table ends up holding only texts the simulator really sent.

#include "MemoryAnalyser.h"
#include "link/ExchangeTestAccess.h"

#include "common/Text1251.h"
#include "link/Exchange.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// The readings texts the simulator's frame log says it sent, per (group, item).
std::map<std::pair<int, int>, std::set<QString>> SentReadings(const QString& logPath)
{
    std::map<std::pair<int, int>, std::set<QString>> sent;
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly)) return sent;
    while (!log.atEnd()) {
        const QString line = QString::fromUtf8(log.readLine());
        if (!line.contains(QLatin1String(" out obj  42 met   7"))) continue;
        const qsizetype from = line.indexOf(QLatin1String(" data ")) + 6;
        const qsizetype to = line.indexOf(QLatin1String(" |"), from);
        TProtokol frame;
        frame.Object = 42;
        int n = 0;
        for (const QString& hex :
             line.mid(from, to - from).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (n < 64) frame.Data[n++] = static_cast<uint8_t>(hex.toUInt(nullptr, 16));
        const int group = frame.Data[0];
        const int item = group > 7 ? 1 : frame.Data[1];
        sent[{group, item}].insert(
            Text1251::Decode(ExtractText(frame, group > 7 ? 1 : 2)).left(ReadingsTable::TextLimit));
    }
    return sent;
}

} // namespace

TEST(NoisyLine, OnlyWhatTheSimulatorSentReachesTheTable)
{
    QTemporaryDir dir;
    const QString logPath = dir.filePath(QStringLiteral("frames.log"));
    std::FILE* log = std::fopen(QFile::encodeName(logPath).constData(), "w");
    ASSERT_TRUE(log);
    // Steady values and a fixed seed make the byte stream the same on every run.
    k7sim::LineOptions options;
    options.pace = false;
    options.steady = true;
    options.seed = 7;
    options.faults.corrupt = options.faults.drop = 0.01;
    k7sim::MemoryAnalyser analyser(options, log);
    TESystem system;
    ReadingsTable table;
    ExchangeEngine engine{system, table};
    system.Port = analyser.MakePort();
    ASSERT_TRUE(system.Port->Open(1, 9600));

    // The ticks are driven by hand so that a lost answer costs no polling second. The unpaced line
    // in memory has brought the whole answer by the first receive tick; the ticks after it only
    // show that nothing more comes.
    int requests = 0, answered = 0;
    while (requests < 400) {
        ExchangeTestAccess::PollTick(engine);
        ++requests;
        for (int wait = 0; wait < 40; ++wait) {
            ExchangeTestAccess::ReceiveTick(engine);
            // An accepted answer brings the next poll to 1 or 2 ms; a rejected one only to the
            // quiet time.
            if (ExchangeTestAccess::Timer1(engine).interval() <= 2) {
                ++answered;
                break;
            }
        }
    }
    std::printf("noisy line: %d requests, %d answered, %d rejected\n", requests, answered,
                system.Receive.ChecksumErrors);
    std::fclose(log);
    EXPECT_GT(system.Receive.ChecksumErrors, 0) << "the line was noisy";
    EXPECT_GT(answered, 250) << "the conversation went on";
    EXPECT_LT(answered, requests) << "some answers were lost";

    const auto sent = SentReadings(logPath);
    ASSERT_FALSE(sent.empty());
    int checked = 0;
    for (int g = 1; g <= ReadingsTable::Groups; ++g) {
        for (int i = 1; i <= ReadingsTable::Items; ++i) {
            const QString& text = engine.Readings().At(g, i);
            if (text == QLatin1String("0")) continue;
            const auto it = sent.find({g, i});
            ASSERT_NE(it, sent.end()) << g << "," << i << " was never sent";
            EXPECT_TRUE(it->second.count(text)) << g << "," << i << ": " << text.toStdString();
            ++checked;
        }
    }
    EXPECT_GE(checked, 9) << "every value of the readings list arrived";
}

TEST(NoisyLine, PollingGoesOnOnItsOwnTimers)
{
    k7sim::LineOptions options;
    options.pace = false;
    options.faults.corrupt = options.faults.drop = 0.02;
    k7sim::MemoryAnalyser analyser(options);
    TESystem system;
    ReadingsTable table;
    ExchangeEngine engine{system, table};
    system.Port = analyser.MakePort();
    ASSERT_TRUE(system.Port->Open(1, 9600));
    engine.Start();
    const auto written = [&] { return system.Port->TotalWritten(); };
    QElapsedTimer t;
    t.start();
    uint64_t atOneSecond = 0;
    while (t.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (atOneSecond == 0 && t.elapsed() >= 1000) atOneSecond = written();
    }
    EXPECT_GT(written(), atOneSecond) << "requests still go out after damaged answers";
    EXPECT_TRUE(ExchangeTestAccess::Timer2(engine).isActive());
}
