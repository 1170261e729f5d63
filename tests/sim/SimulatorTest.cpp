// The built k7sim on a real pseudo-terminal, driven the way the program drives the analyser:
// through TSerial and TProtokol.

#include "Instrument.h"
#include "SimProcess.h"

#include "link/Protokol.h"
#include "link/Serial.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>

using k7sim::Message;

namespace {

// The program's side of the line.
class Program {
public:
    // COM1 is mapped to the given device and opened at 9600 baud; the result is kept for IsOpen,
    // which each test checks before exchanging.
    explicit Program(const QString& device)
    {
        PortMap map;
        map.Set(1, device);
        port_.SetMap(map);
        open_ = port_.Open(1, 9600);
    }
    bool IsOpen() const { return open_; }
    int ChecksumErrors() const { return receiver_.ChecksumErrors; }
    int LastRequestBytes() const { return 8 + sender_.DataBytes(); }

    // Sends one request and waits for the next answer frame. `elapsedMs` gets the time from
    // sending to the answer's last byte.
    std::optional<Message> Exchange(uint8_t object, uint8_t method, uint16_t value,
                                    std::initializer_list<uint8_t> data, int timeoutMs,
                                    double* elapsedMs = nullptr)
    {
        // sender_ only builds requests, while receiver_ reassembles incoming bytes, so bytes of an
        // unfinished answer stay in receiver_ from one call to the next.
        sender_.SetMessage(object, method, value, data);
        QElapsedTimer t;
        t.start();
        // If the request cannot be sent, the call returns at once without waiting for an answer.
        if (!sender_.SendRequest(port_)) return std::nullopt;
        while (t.elapsed() < timeoutMs) {
            uint8_t buffer[256];
            const uint32_t n = port_.Read(buffer, sizeof buffer);
            for (uint32_t i = 0; i < n; ++i)
                receiver_.PutByte(buffer[i]);
            // Frames marked as requests are skipped; only an answer frame ends the wait.
            while (receiver_.NextFrame()) {
                if (receiver_.RequestKind) continue;
                // The time is taken when the answer frame completes, so it covers the request and
                // the answer on the line.
                if (elapsedMs) *elapsedMs = t.nsecsElapsed() / 1e6;
                return Message{
                    receiver_.Object, receiver_.Method, receiver_.Value,
                    std::vector<uint8_t>(receiver_.Data, receiver_.Data + receiver_.DataBytes())};
            }
            // When nothing was read, the loop sleeps 0.3 ms rather than spinning on Read.
            if (n == 0) QThread::usleep(300);
        }
        // On timeout the bytes already fed stay in receiver_, which is how an older answer can
        // come out during a later call.
        return std::nullopt;
    }

private:
    TSerial port_;
    TProtokol sender_;
    TProtokol receiver_;
    bool open_ = false;
};

} // namespace

TEST(Simulator, AnswersOverAPacedLineAndLeavesNoTrace)
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("analyser"));
    const QString log = dir.filePath(QStringLiteral("frames.log"));
    // --link makes the simulator put a symbolic link to its pseudo-terminal at the given path, and
    // --log makes it write one line per frame.
    Sim sim({QStringLiteral("--link"), link, QStringLiteral("--log"), log});
    ASSERT_TRUE(sim.Device().startsWith(QStringLiteral("/dev/"))) << sim.Device().toStdString();
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), sim.Device());

    Program program(link);
    ASSERT_TRUE(program.IsOpen());

    double ms = 0;
    const auto identity = program.Exchange(5, 7, 0, {5, 0, 255}, 2000, &ms);
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->object, 5);
    EXPECT_EQ(identity->data[0], 5);
    // For example, a 3-byte request (11 bytes) and a 20-byte answer (28 bytes) make 39 bytes, or
    // about 40.6 ms at 960 bytes a second.
    const int bytes = program.LastRequestBytes() + 8 + int(identity->data.size());
    const double paced = bytes * 1000.0 / 960;
    std::printf("identity exchange: %d bytes, %.1f ms (line time %.1f ms)\n", bytes, ms, paced);
    // Anything faster than the line time means pacing was skipped; the upper bound leaves 250 ms
    // for process scheduling.
    EXPECT_GE(ms, paced * 0.95) << "bytes went faster than 9600 baud";
    EXPECT_LT(ms, paced + 250);

    // Readings of all three polling lists answer with the requested group and item.
    const std::pair<uint8_t, uint8_t> pairs[] = {{1, 1},  {2, 1}, {3, 1},  {4, 1},  {5, 1}, {6, 2},
                                                 {7, 1},  {6, 1}, {16, 1}, {6, 3},  {1, 4}, {10, 1},
                                                 {12, 1}, {1, 6}, {3, 19}, {13, 1}, {7, 3}};
    double total = 0;
    for (const auto& [group, item] : pairs) {
        SCOPED_TRACE(testing::Message() << int(group) << "," << int(item));
        const auto answer = program.Exchange(42, 7, 0, {group, item, 255}, 1000, &ms);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->object, 42);
        EXPECT_EQ(answer->method, 7);
        EXPECT_EQ(answer->data[0], group);
        // Only groups up to 7 are checked for an echoed item; for the higher groups only the group
        // byte is checked.
        if (group <= 7) {
            EXPECT_EQ(answer->data[1], item);
        }
        EXPECT_EQ(answer->data.back(), 0);
        total += ms;
    }
    std::printf("readings exchange: %.1f ms on average over %zu requests\n",
                total / std::size(pairs), std::size(pairs));
    EXPECT_EQ(program.ChecksumErrors(), 0);

    EXPECT_EQ(sim.Stop(), 0);
    // exists() follows the link and is false for a dangling one, so isSymLink() is checked as
    // well.
    EXPECT_FALSE(QFileInfo::exists(link) || QFileInfo(link).isSymLink()) << "link removed at exit";
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    // The log's first two lines are the identity request coming in and its answer going out.
    EXPECT_TRUE(lines[0].contains(" in  obj   5 met   7")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(" out obj   5 met   7")) << lines[1].toStdString();
}

TEST(Simulator, NoisyLineStillDeliversGoodFrames)
{
    // Pacing is off, so noise rather than line time decides the outcome; seed 7 makes the run
    // repeatable.
    Sim sim({QStringLiteral("--no-pace"), QStringLiteral("--seed"), QStringLiteral("7"),
             QStringLiteral("--corrupt"), QStringLiteral("0.01"), QStringLiteral("--drop"),
             QStringLiteral("0.01"), QStringLiteral("--garbage"), QStringLiteral("0.2")});
    Program program(sim.Device());
    ASSERT_TRUE(program.IsOpen());
    // A frame that lost bytes can hold up the receiver until the next answer completes the
    // damage; then the older answer comes out late. That is why answers carry their group and
    // item: a late one is still a correct one. What must never pass is a damaged frame.
    int answered = 0, late = 0, damaged = 0;
    const int requests = 120;
    for (int i = 0; i < requests; ++i) {
        const uint8_t group = uint8_t(1 + i % 7), item = uint8_t(1 + i % 3);
        // The 30 ms timeout is short, so a request whose answer is lost is simply skipped and
        // counted as unanswered.
        const auto answer = program.Exchange(42, 7, 0, {group, item, 255}, 30);
        if (!answer) continue;
        ++answered;
        const auto& d = answer->data;
        // A good frame has object 42, method 7, a group of 1 to 7, an item of 1 to 3, and only
        // digits, dots or bytes of at least 0xC0 before the closing zero byte.
        const bool wellFormed = answer->object == 42 && answer->method == 7 && d.size() >= 4 &&
                                d[0] >= 1 && d[0] <= 7 && d[1] >= 1 && d[1] <= 3 && d.back() == 0 &&
                                std::all_of(d.begin() + 2, d.end() - 1, [](uint8_t c) {
                                    return (c >= '0' && c <= '9') || c == '.' || c >= 0xC0;
                                });
        damaged += !wellFormed;
        // A late answer is well formed but carries another request's group or item.
        late += wellFormed && (d[0] != group || d[1] != item);
    }
    std::printf("noisy line: %d of %d answered (%d late), %d frames rejected\n", answered, requests,
                late, program.ChecksumErrors());
    EXPECT_GT(answered, requests / 2);
    // Noise must have cost at least one answer and at least one rejected frame, but no damaged
    // frame may get through.
    EXPECT_LT(answered, requests);
    EXPECT_GT(program.ChecksumErrors(), 0);
    EXPECT_EQ(damaged, 0);
}

TEST(Simulator, SilentLateAndBackAgain)
{
    {
        // With --silent the simulator does not answer until it receives SIGUSR1.
        Sim sim({QStringLiteral("--no-pace"), QStringLiteral("--silent")});
        Program program(sim.Device());
        ASSERT_TRUE(program.IsOpen());
        EXPECT_FALSE(program.Exchange(5, 7, 0, {5, 0, 255}, 300));
        sim.Signal(SIGUSR1); // the cable is back
        // A request crossing the signal may still meet silence; the program asks again.
        bool answered = false;
        for (int attempt = 0; attempt < 3 && !answered; ++attempt)
            answered = program.Exchange(5, 7, 0, {5, 0, 255}, 300).has_value();
        EXPECT_TRUE(answered);
    }
    // The first simulator has already been stopped by its destructor at the closing brace.
    Sim sim({QStringLiteral("--no-pace"), QStringLiteral("--delay"), QStringLiteral("150")});
    Program program(sim.Device());
    ASSERT_TRUE(program.IsOpen());
    double ms = 0;
    ASSERT_TRUE(program.Exchange(5, 7, 0, {5, 0, 255}, 2000, &ms));
    std::printf("answer with --delay 150: %.1f ms\n", ms);
    EXPECT_GE(ms, 150);
}

TEST(Simulator, CommandLine)
{
    QProcess help;
    help.start(QStringLiteral(K7SIM_PATH), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(5000));
    EXPECT_EQ(help.exitCode(), 0);
    const QByteArray text = help.readAllStandardOutput();
    for (const char* option : {"--link", "--no-pace", "--corrupt", "--drop", "--garbage", "--delay",
                               "--silent", "--log", "--seed"})
        EXPECT_TRUE(text.contains(option)) << option;

    // An out-of-range rate, --delay without its value and an unknown option must each exit with
    // code 2 before printing the device line that Sim reads.
    for (const QStringList& wrong :
         {QStringList{QStringLiteral("--corrupt"), QStringLiteral("2")},
          QStringList{QStringLiteral("--delay")}, QStringList{QStringLiteral("--colour")}}) {
        QProcess bad;
        bad.start(QStringLiteral(K7SIM_PATH), wrong);
        ASSERT_TRUE(bad.waitForFinished(5000));
        EXPECT_EQ(bad.exitCode(), 2) << wrong.join(' ').toStdString();
        EXPECT_TRUE(bad.readAllStandardOutput().isEmpty()) << "no device line on a bad start";
    }
}
