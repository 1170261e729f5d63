// The adapter pulled and plugged in again, in the real window: the readings go stale, nothing
// spins while the device is gone, and the same device is opened again by itself.
#include "PtyPair.h"
#include "WindowFixture.h"
#include "ui/LinkPanel.h"
#include "ui/pages/ReadingButtons.h"
#include "ui/pages/ReadingsPage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <sys/resource.h>

namespace {

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop (sleeping while nothing happens, as the program does) until `done` or the
// time is up.
bool RunUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

std::vector<uint8_t> Answer(uint8_t group, const char* text)
{
    TProtokol f;
    f.SetMessage(42, 7, 0, {group, 1});
    for (const char* p = text; *p; ++p)
        f.Data[f.Length++] = static_cast<uint8_t>(*p);
    f.Data[f.Length++] = 0;
    return f.Encode(0xFA, 0);
}

} // namespace

// An adapter (a pseudo-terminal behind a device name) on the fixed COM1, connected by "Связь".
struct Replug : Window {
    std::unique_ptr<PtyPair> first = std::make_unique<PtyPair>();
    QString link;

    void SetUp() override
    {
        ASSERT_TRUE(first->ok());
        link = dir.filePath(QStringLiteral("ttyK7"));
        ASSERT_TRUE(QFile::link(first->devicePath(), link));
        startQuiet([](TProgramSettings& s) {
            s.PortChoiceMode = uint32_t(PortChoice::Fixed);
            s.FixedPort = 1;
        });
        PortMap map;
        map.Set(1, link);
        LinkTestAccess::System(w->Home().Link()).Port->SetMap(map);
        Part<LinkPanel>(*w)->BitBtn1SClick();
        ASSERT_TRUE(w->Home().Link().PortOpen());
    }
};

TEST_F(Replug, APulledAdapterGoesStaleAndIsOpenedAgainWhenItComesBack)
{
    Station& s = w->Home();

    first->write(Answer(1, "0.47"));
    ASSERT_TRUE(RunUntil([&] { return s.Link().Table().Received(1, 1); }, 2000));
    w->TimerIndTimer();
    EXPECT_EQ(ReadingEdit(Part<ReadingsPage>(*w), ChCO)->text(), " 0,470");

    // Pulled: the port closes at once, the label says so, and nothing spins meanwhile. The name
    // goes with the device, as /dev/ttyUSB0 does (a pseudo-terminal's number may be reused at
    // once by another test).
    first.reset();
    QFile::remove(link);
    const double cpu0 = CpuSeconds();
    RunUntil([] { return false; }, 1000);
    const double cpu = CpuSeconds() - cpu0;
    EXPECT_FALSE(s.Link().PortOpen());
    EXPECT_LT(cpu, 0.5) << "a second of outage took " << cpu << " s of processor time";
    EXPECT_TRUE(Control<QLabel>(w->statusBar(), "Label1S")
                    ->text()
                    .endsWith(QStringLiteral("недоступен: устройство отключено")))
        << Control<QLabel>(w->statusBar(), "Label1S")->text().toStdString();
    w->TimerIndTimer();
    EXPECT_EQ(ReadingEdit(Part<ReadingsPage>(*w), ChCO)->text(), " 0,470");
    EXPECT_EQ(ReadingEdit(Part<ReadingsPage>(*w), ChCO)->palette().color(QPalette::Text),
              QColor(Qt::gray));
    Part<ReadingButtons>(*w)->BitBtn25vClick();
    EXPECT_TRUE(s.Cells()[0][ChCO].trimmed().isEmpty()) << "nothing captured";

    // Plugged in again: a new device behind the same name is opened within two seconds, and the
    // conversation starts afresh with the identity request.
    PtyPair second;
    ASSERT_TRUE(second.ok());
    ASSERT_TRUE(QFile::link(second.devicePath(), link));
    ASSERT_TRUE(RunUntil([&] { return s.Link().PortOpen(); }, 2000));
    EXPECT_EQ(Control<QLabel>(w->statusBar(), "Label1S")->text(), QStringLiteral("порт COM1"));
    std::vector<uint8_t> sent;
    RunUntil(
        [&] {
            const auto got = second.read(50);
            sent.insert(sent.end(), got.begin(), got.end());
            return sent.size() >= 10;
        },
        3000);
    ASSERT_GE(sent.size(), 10u);
    EXPECT_EQ(sent[2], 5) << "the identity is asked first";
    second.write(Answer(1, "0.51"));
    second.write(Answer(2, "150"));
    ASSERT_TRUE(RunUntil([&] { return s.Link().Table().Received(2, 1); }, 2000));
    w->TimerIndTimer();
    EXPECT_EQ(TextColour(Control<QPushButton>(w->statusBar(), "BitBtn1S")), QColor(0, 0xFF, 0));
    EXPECT_EQ(ReadingEdit(Part<ReadingsPage>(*w), ChCO)->text(), " 0,510");
}

// The demonstration follows no adapter: pulled and plugged in again meanwhile, it is left alone
// until "Связь", which opens it again.
TEST_F(Replug, TheDemonstrationLeavesAPulledAdapterToTheLink)
{
    Station& s = w->Home();
    Part<LinkPanel>(*w)->DemoClick();

    first.reset();
    QFile::remove(link);
    RunUntil([] { return false; }, 700);
    PtyPair second;
    ASSERT_TRUE(second.ok());
    ASSERT_TRUE(QFile::link(second.devicePath(), link));
    RunUntil([] { return false; }, 1200);
    EXPECT_FALSE(LinkTestAccess::Probe(s.Link()).TimerWatch.isActive());
    EXPECT_FALSE(s.Link().Receiving());
    EXPECT_FALSE(s.Link().Polling());
    EXPECT_EQ(Control<QLabel>(w->statusBar(), "Label1S")->text(), QStringLiteral("  ДЕМОНСТРАЦИЯ"));
    EXPECT_TRUE(Part<LinkPanel>(*w)->DemoRunning());

    Part<LinkPanel>(*w)->BitBtn1SClick();
    EXPECT_TRUE(s.Link().PortOpen());
    EXPECT_EQ(Control<QLabel>(w->statusBar(), "Label1S")->text(), QStringLiteral("порт COM1"));
}
