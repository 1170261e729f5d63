// The program against the analyser simulator: in-process for what the window shows, and as its own
// process for how it starts and stops.
#include "../sim/SimProcess.h"
#include "../ui/WindowFixture.h"
#include "link/OldMechanism.h"
#include "ui/LinkPanel.h"
#include "ui/pages/PrinterPage.h"
#include "ui/pages/ReadingsPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

namespace {

bool WaitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

bool Green(QPushButton* b)
{
    return b->palette().color(QPalette::ButtonText) == QColor(0, 0xFF, 0);
}

} // namespace

TEST_F(Window, AFirstStartFindsTheAnalyserAndShowsLiveReadings)
{
    Sim sim({});
    ASSERT_FALSE(sim.Device().isEmpty());
    const QByteArray ports = qgetenv("ZORG_PORTS");
    qputenv("ZORG_PORTS", ("1=" + sim.Device()).toLocal8Bit());
    start(); // an empty folder: "Связь" at start, polling the ports from COM1
    qputenv("ZORG_PORTS", ports);

    EXPECT_TRUE(WaitFor([&] { return w->windowTitle() == QStringLiteral("К-72 №001234"); }, 15000))
        << w->windowTitle().toStdString();
    EXPECT_TRUE(WaitFor(
        [&] {
            const QString ch = ReadingEdit(Part<ReadingsPage>(*w), ChCH)->text();
            return !ch.isEmpty() && ch != QStringLiteral(" 0");
        },
        15000));
    bool sawGreen = false;
    WaitFor(
        [&] {
            return sawGreen = sawGreen || Green(Control<QPushButton>(w->statusBar(), "BitBtn1S"));
        },
        5000);
    EXPECT_TRUE(sawGreen);
    EXPECT_EQ(Control<QLabel>(w->statusBar(), "Label1S")->text(), QStringLiteral("порт COM1"));
    for (int ch = 0; ch < ChannelCount; ++ch) {
        QLineEdit* e = ReadingEdit(Part<ReadingsPage>(*w), ch);
        EXPECT_TRUE(e->text().startsWith(' ')) << e->objectName().toStdString();
    }
    EXPECT_NE(ReadingEdit(Part<ReadingsPage>(*w), ChCO)->text(), QStringLiteral(" 0,000"));

    // The analyser falls silent: red within one indication tick, polling goes on once a second.
    sim.Signal(SIGUSR1);
    WaitFor([] { return false; }, 1500); // let the answers already on their way arrive
    EXPECT_TRUE(
        WaitFor([&] { return !Green(Control<QPushButton>(w->statusBar(), "BitBtn1S")); }, 1200));
    WaitFor([] { return false; }, 1200);
    EXPECT_FALSE(Green(Control<QPushButton>(w->statusBar(), "BitBtn1S")));
    EXPECT_TRUE(w->Home().Link().Polling());
    EXPECT_EQ(w->Home().Link().PollingInterval(), ExchangeEngine::PollInterval);
}

namespace {

// An environment variable set for the length of a test.
struct Environment {
    QByteArray name, old;
    bool had;
    Environment(const char* n, const QString& value)
        : name(n), old(qgetenv(n)), had(qEnvironmentVariableIsSet(n))
    {
        qputenv(n, value.toLocal8Bit());
    }
    ~Environment()
    {
        if (had)
            qputenv(name.constData(), old);
        else
            qunsetenv(name.constData());
    }
};

} // namespace

// A USB adapter plugged in after the start, on a link that hands the answers over in pieces
// (40 ms between them): "Связь" finds it, the port dialog lists it, and the readings come live.
TEST_F(Window, AnAdapterPluggedInAfterTheStartIsFoundAndItsBurstyAnswersShowLive)
{
    Sim sim({QStringLiteral("--burst"), QStringLiteral("40")});
    ASSERT_FALSE(sim.Device().isEmpty());
    QTemporaryDir devices; // the serial devices of this test's computer
    Environment folder("ZORG_DEVICES", devices.path());
    Environment ports("ZORG_PORTS", QString());
    startQuiet();

    Part<LinkPanel>(*w)->BitBtn1SClick(); // nothing plugged in yet
    EXPECT_TRUE(
        Control<QLabel>(w->statusBar(), "Label1S")->text().contains(QStringLiteral("недоступен")))
        << Control<QLabel>(w->statusBar(), "Label1S")->text().toStdString();

    ASSERT_TRUE(
        QFile::link(sim.Device(), QDir(devices.path()).filePath(QStringLiteral("ttyUSB0"))));
    QString listed;
    seams.onExec = [&](QDialog& d) {
        listed = Control<QListWidget>(&d, "CheckListBox2")->item(0)->text();
    };
    Part<LinkPanel>(*w)->N11Click();
    EXPECT_TRUE(listed.contains(QStringLiteral("ttyUSB0"))) << listed.toStdString();

    Part<LinkPanel>(*w)->BitBtn1SClick();
    EXPECT_TRUE(WaitFor([&] { return w->windowTitle() == QStringLiteral("К-72 №001234"); }, 10000))
        << w->windowTitle().toStdString();
    EXPECT_EQ(Control<QLabel>(w->statusBar(), "Label1S")->text(), QStringLiteral("порт COM1"));
    EXPECT_TRUE(WaitFor(
        [&] {
            for (int ch = 0; ch < ChannelCount; ++ch)
                if (ReadingEdit(Part<ReadingsPage>(*w), ch)->text() == QStringLiteral(" - - - -"))
                    return false;
            return true;
        },
        10000));
    bool sawGreen = false;
    WaitFor(
        [&] {
            return sawGreen = sawGreen || Green(Control<QPushButton>(w->statusBar(), "BitBtn1S"));
        },
        3000);
    EXPECT_TRUE(sawGreen);
    EXPECT_EQ(w->Home().Link().State().CutFrames, 0u);
}

// With "OLD" the instrument's answers are what the search and "Связь" go by: the default search
// of the marked ports keeps the port where it answers, and the instrument is learned to the end.
TEST_F(Window, TheOldMechanismKeepsItsLinkThroughThePortSearch)
{
    Sim sim({QStringLiteral("--burst"), QStringLiteral("40")});
    ASSERT_FALSE(sim.Device().isEmpty());
    QTemporaryDir devices;
    Environment folder("ZORG_DEVICES", devices.path());
    Environment ports("ZORG_PORTS", QStringLiteral("1=") + sim.Device());
    start([](TProgramSettings& s) { s.Mechanism = 0; }); // "OLD"; "Связь" at start, COM1 ... COM8

    bool sawGreen = false;
    const auto learned = [&] {
        sawGreen = sawGreen || Green(Control<QPushButton>(w->statusBar(), "BitBtn1S"));
        return w->Home().Link().Model().Task == OldExchange::PollVariables;
    };
    EXPECT_TRUE(WaitFor(learned, 60000)) << "task " << w->Home().Link().Model().Task;
    WaitFor([&] { return learned() && false; }, 7000); // longer than the search gives a port
    EXPECT_TRUE(sawGreen);
    EXPECT_TRUE(w->Home().Link().PortOpen());
    EXPECT_EQ(Control<QLabel>(w->statusBar(), "Label1S")->text(), QStringLiteral("порт COM1"));
    EXPECT_GT(w->Home().Link().Model().Objects.Count(), 0);
}

namespace {

// Runs the program offscreen on `home` with the port map, sends SIGTERM after `ms` and waits for
// it to end; true when it ended by itself with a normal exit.
bool SignalledAfter(QProcess& program, const QString& home, const QString& ports, int ms)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZORG_PORTS"), ports);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ZORG_LITE_PATH), {QStringLiteral("--home"), home});
    if (!program.waitForStarted(5000)) return false;
    QThread::msleep(ms);
    program.terminate();
    return program.waitForFinished(10000) && program.exitStatus() == QProcess::NormalExit;
}

} // namespace

TEST(Program, SigtermClosesLikeExitAndSavesTheState)
{
    Sim sim({});
    ASSERT_FALSE(sim.Device().isEmpty());
    QTemporaryDir home;
    QProcess program;
    ASSERT_TRUE(SignalledAfter(program, home.path(), QStringLiteral("1=") + sim.Device(), 2500));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(QFileInfo(QDir(home.path()).filePath(QStringLiteral("ZORG_LITE.dat"))).size(), 840);
}

TEST(Program, SigtermWithAnUnwritableStateEndsWithoutABoxAndSaysSo)
{
    QTemporaryDir home;
    // A folder where the settings file belongs: the settings cannot be written.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("ZORG_LITE.dat")));
    QProcess program;
    program.setProcessChannelMode(QProcess::SeparateChannels);
    // A modal box would wait for a click that never comes.
    ASSERT_TRUE(
        SignalledAfter(program, home.path(), QStringLiteral("1=/nonexistent/zorg-port-1"), 1500));
    EXPECT_NE(program.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(program.readAllStandardError())
                    .contains(QStringLiteral("zorg-lite: Диск защищен от записи.")));
}

// A damaged settings file is told in a message box as the window comes up; the request to end
// still ends the program with its state written.
TEST(Program, SigtermWhileAStartUpMessageIsShownEndsAndSavesTheState)
{
    QTemporaryDir home;
    const QString settings = QDir(home.path()).filePath(QStringLiteral("ZORG_LITE.dat"));
    QFile damaged(settings);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(100, 'x'));
    damaged.close();
    QProcess program;
    ASSERT_TRUE(
        SignalledAfter(program, home.path(), QStringLiteral("1=/nonexistent/zorg-port-1"), 1500));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(settings + QStringLiteral(".bad"))); // the message was due
    QFile written(settings);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_EQ(bytes.size(), 840);
    EXPECT_EQ(bytes.left(4), QByteArray("\x1e\0\0\0", 4)); // the format mark 30
}

TEST(Program, HelpAndVersion)
{
    for (const char* option : {"--help", "--version"}) {
        QProcess program;
        program.start(QStringLiteral(ZORG_LITE_PATH), {QLatin1String(option)});
        ASSERT_TRUE(program.waitForFinished(5000));
        EXPECT_EQ(program.exitCode(), 0) << option;
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QStringLiteral("--home")) ||
                    out.contains(QStringLiteral("1.0.7.0")))
            << option;
    }
    QProcess program;
    program.start(QStringLiteral(ZORG_LITE_PATH), {QStringLiteral("--bogus")});
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_EQ(program.exitCode(), 2);
}

TEST_F(Window, ThePrinterPageWritesAHeaderReadsItBackAndSetsTheClock)
{
    Sim sim({});
    ASSERT_FALSE(sim.Device().isEmpty());
    const QByteArray ports = qgetenv("ZORG_PORTS");
    qputenv("ZORG_PORTS", ("1=" + sim.Device()).toLocal8Bit());
    start();
    qputenv("ZORG_PORTS", ports);
    ASSERT_TRUE(WaitFor([&] { return w->windowTitle() == QStringLiteral("К-72 №001234"); }, 15000));
    Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->setCurrentIndex(PagePrinter);
    w->PageControl2Change();
    const auto idle = [&] { return w->Home().Link().State().PrinterTask == 0; };

    PrinterPage* page = Part<PrinterPage>(*w);
    Control<QPlainTextEdit>(page, "Memo1p")->setPlainText(QStringLiteral("СТО \"Заря\"\nг. Тверь"));
    Control<QPushButton>(page, "BitBtn16p")->click();
    // The job's progress shows on the page, in the job's colour, while it runs.
    QProgressBar* gauge = Control<QProgressBar>(w->statusBar(), "Gauge1S");
    EXPECT_TRUE(WaitFor([&] { return gauge->value() > 0; }, 10000));
    EXPECT_TRUE(gauge->isVisibleTo(w.get()));
    EXPECT_EQ(gauge->palette().color(QPalette::Highlight), QColor(0, 128, 128));
    ASSERT_TRUE(WaitFor(idle, 20000));
    EXPECT_EQ(gauge->value(), 0);
    EXPECT_EQ(Control<QLabel>(w->statusBar(), "Label3S")->text(),
              QStringLiteral("Заголовок записан в принтер."));
    Control<QPushButton>(page, "BitBtn15p")->click();
    EXPECT_TRUE(Control<QPlainTextEdit>(page, "Memo1p")->toPlainText().isEmpty());
    ASSERT_TRUE(WaitFor(idle, 20000));
    // The printer's lines and the blanks that fill its header after them.
    EXPECT_EQ(Control<QPlainTextEdit>(page, "Memo1p")->toPlainText().split('\n').mid(0, 2),
              (QStringList{QStringLiteral("СТО \"Заря\""), QStringLiteral("г. Тверь")}));
    EXPECT_EQ(Control<QLabel>(w->statusBar(), "Label3S")->text(),
              QStringLiteral("Заголовок прочитан из принтера."));

    seams.now = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 50));
    Control<QPushButton>(page, "BitBtn14p")->click();
    ASSERT_TRUE(WaitFor(idle, 20000));
    EXPECT_TRUE(WaitFor(
        [&] {
            const QTableWidgetItem* date = Control<QTableWidget>(page, "StringGrid2p")->item(2, 1);
            const QTableWidgetItem* time = Control<QTableWidget>(page, "StringGrid2p")->item(2, 2);
            return date && time && date->text().contains(QStringLiteral("31.12.24")) &&
                   time->text().contains(QStringLiteral("23:59:5"));
        },
        10000))
        << Control<QTableWidget>(page, "StringGrid2p")->item(2, 1)->text().toStdString() << " | "
        << Control<QTableWidget>(page, "StringGrid2p")->item(2, 2)->text().toStdString();
}
