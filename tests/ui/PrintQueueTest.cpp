// "Печать" through a real print queue: CUPS with the cups-pdf printer. The queue's PDF is redrawn
// by Ghostscript (its glyphs cannot be read back as text), so it is compared by picture with the
// protocol printed straight to a PDF.
#include "WindowFixture.h"
#include "ui/dialogs/ReportDataDialog.h"
#include "ui/pages/ReportButtons.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QThread>
#include <pwd.h>
#include <unistd.h>

namespace {

const QString Queue = QStringLiteral("ZorgPDF");

struct Ran {
    bool ok = false; // started, finished in time and exited with 0
    QString out;
};

Ran Command(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    const bool finished = p.waitForFinished(30000);
    return {finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
            QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError())};
}

bool SchedulerRunning()
{
    return Command(QStringLiteral("lpstat"), {QStringLiteral("-r")})
        .out.contains(QStringLiteral("scheduler is running"));
}

// cupsd puts itself into the background at once and answers a moment later.
bool StartScheduler()
{
    if (SchedulerRunning()) return true;
    if (!Command(QStringLiteral("/usr/sbin/cupsd"), {}).ok) return false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        if (SchedulerRunning()) return true;
        QThread::msleep(200);
    }
    return false;
}

// The cups-pdf queue as the station's default printer; adding it again changes nothing.
QString AddQueue()
{
    const Ran models = Command(QStringLiteral("lpinfo"), {QStringLiteral("-m")});
    QString model;
    for (const QString& line : models.out.split(QLatin1Char('\n')))
        if (line.section(QLatin1Char(' '), 0, 0)
                .endsWith(QStringLiteral("cups-pdf/CUPS-PDF_opt.ppd")))
            model = line.section(QLatin1Char(' '), 0, 0);
    if (model.isEmpty()) return QStringLiteral("no cups-pdf driver in lpinfo -m: ") + models.out;
    const Ran add =
        Command(QStringLiteral("lpadmin"),
                {QStringLiteral("-p"), Queue, QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                 QStringLiteral("-m"), model, QStringLiteral("-E")});
    if (!add.ok) return QStringLiteral("lpadmin -p: ") + add.out;
    const Ran def = Command(QStringLiteral("lpadmin"), {QStringLiteral("-d"), Queue});
    return def.ok ? QString() : QStringLiteral("lpadmin -d: ") + def.out;
}

// cups-pdf writes a job into the "Out" folder of its configuration, ${HOME} being the home of the
// job's user in the password file: the scheduler knows nothing of our environment.
QString CupsPdfFolder()
{
    QString out = QStringLiteral("${HOME}/PDF");
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly | QIODevice::Text))
        for (const QString& line : QString::fromUtf8(conf.readAll()).split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("Out")) && line.size() > 3 && line[3].isSpace())
                out = line.mid(4).trimmed();
    const passwd* user = getpwuid(getuid());
    return out.replace(QStringLiteral("${HOME}"),
                       user ? QString::fromLocal8Bit(user->pw_dir) : QDir::homePath());
}

QSet<QString> Pdfs(const QString& folder)
{
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    return {names.begin(), names.end()};
}

// The first page in grey at 100 dpi, cut to the box around its ink: the printer's margins and
// paper may place the text elsewhere on the sheet.
QImage Inked(const QString& pdf)
{
    const QString prefix = pdf + QStringLiteral("-page");
    if (!Command(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"),
                  QStringLiteral("-singlefile"), pdf, prefix})
             .ok)
        return {};
    const QImage page =
        QImage(prefix + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
    QFile::remove(prefix + QStringLiteral(".pgm"));
    QRect ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.constScanLine(y)[x] < 128) ink |= QRect(x, y, 1, 1);
    return ink.isEmpty() ? QImage() : page.copy(ink);
}

// The boxes of the words on the page, line by line. Two renderers never draw a glyph with the
// same pixels (Ghostscript's are bolder), but every word must stand in the same place and have the
// same length. Letters stand at most 6 pixels apart, words at least 11 (a blank at 12 points).
QList<QRect> Words(const QImage& page)
{
    const auto inked = [&](int x, int y) { return page.constScanLine(y)[x] < 128; };
    QList<QRect> words;
    for (int top = 0; top < page.height();) {
        int bottom = top;
        const auto rowInked = [&](int y) {
            for (int x = 0; x < page.width(); ++x)
                if (inked(x, y)) return true;
            return false;
        };
        if (!rowInked(top)) {
            ++top;
            continue;
        }
        while (bottom + 1 < page.height() && rowInked(bottom + 1))
            ++bottom;
        int start = -1, blank = 0;
        for (int x = 0; x <= page.width(); ++x) {
            bool column = false;
            for (int y = top; x < page.width() && y <= bottom && !column; ++y)
                column = inked(x, y);
            if (column) {
                if (start < 0) start = x;
                blank = 0;
            } else if (start >= 0 && (++blank == 9 || x == page.width())) {
                words << QRect(QPoint(start, top), QPoint(x - blank, bottom));
                start = -1;
            }
        }
        top = bottom + 1;
    }
    return words;
}

// Empty when both pages hold the same words in the same places (within two pixels), else the
// first difference.
QString Differences(const QImage& expected, const QImage& actual)
{
    if (expected.isNull() || actual.isNull()) return QStringLiteral("a page without ink");
    const QList<QRect> a = Words(expected), b = Words(actual);
    const auto near = [](const QRect& p, const QRect& q) {
        return std::abs(p.left() - q.left()) <= 2 && std::abs(p.right() - q.right()) <= 2 &&
               std::abs(p.top() - q.top()) <= 2 && std::abs(p.bottom() - q.bottom()) <= 2;
    };
    const auto text = [](const QRect& r) {
        return QStringLiteral("(%1,%2)-(%3,%4)")
            .arg(r.left())
            .arg(r.top())
            .arg(r.right())
            .arg(r.bottom());
    };
    for (int i = 0; i < std::min(a.size(), b.size()); ++i)
        if (!near(a[i], b[i]))
            return QStringLiteral("word %1 at %2 instead of %3").arg(i).arg(text(b[i]), text(a[i]));
    if (a.size() != b.size())
        return QStringLiteral("%1 words instead of %2").arg(b.size()).arg(a.size());
    return {};
}

// Outside CI a machine without the print system, or a user who may not start it, skips the test.
#define REQUIRE_PRINT_SYSTEM(condition, reason)                                                    \
    if (!(condition)) {                                                                            \
        if (qEnvironmentVariableIsSet("CI")) FAIL() << (reason);                                   \
        GTEST_SKIP() << (reason);                                                                  \
    }

struct PrintQueue : Window {
    QString folder;

    void SetUp() override
    {
        REQUIRE_PRINT_SYSTEM(QFile::exists(QStringLiteral("/usr/sbin/cupsd")),
                             "CUPS is not installed (scripts/setup.sh installs it)");
        REQUIRE_PRINT_SYSTEM(getuid() == 0, "starting cupsd and adding a queue needs root");
        ASSERT_TRUE(StartScheduler()) << "cupsd did not start";
        const QString failed = AddQueue();
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        folder = CupsPdfFolder();
        startQuiet();
        Control<QTabWidget>(&*w, QStringLiteral("PageControl2"))->setCurrentIndex(PageReport);
        seams.onExec = [](QDialog& d) {
            auto& f = static_cast<TForm3&>(d);
            Control<QLineEdit>(&f, "Edit1")->setText(QStringLiteral("Х001ХХ"));
            Control<QListWidget>(&f, "ListBox1")->setCurrentRow(1);
            Control<QPushButton>(&f, "BitBtnOk")->click();
        };
        Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn9g")->click(); // "Оформить"
    }
};

} // namespace

TEST_F(PrintQueue, TheQueuesPdfLooksLikeTheDirectOne)
{
    seams.paper = QPageSize(QPageSize::A4);
    seams.printToPdf = dir.filePath(QStringLiteral("direct.pdf"));
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn4g")->click();
    const QImage direct = Inked(seams.printToPdf);
    ASSERT_FALSE(direct.isNull()) << "no ink on the direct PDF (pdftoppm from poppler-utils?)";

    const QSet<QString> before = Pdfs(folder);
    seams.printToPdf.clear();
    seams.printerName = Queue;
    Control<QPushButton>(Part<ReportButtons>(*w), "BitBtn4g")->click();
    ASSERT_TRUE(seams.informed.isEmpty()) << seams.informed.join('\n').toStdString();

    // Done when the queue is empty and cups-pdf has left a new file.
    QString printed;
    QElapsedTimer clock;
    clock.start();
    while (printed.isEmpty() && clock.elapsed() < 60000) {
        QThread::msleep(200);
        const QSet<QString> added = Pdfs(folder) - before;
        if (!added.isEmpty() && Command(QStringLiteral("lpstat"), {QStringLiteral("-o"), Queue})
                                    .out.trimmed()
                                    .isEmpty())
            printed = QDir(folder).filePath(*added.begin());
    }
    ASSERT_FALSE(printed.isEmpty())
        << "no PDF from the queue in " << folder.toStdString() << ":\n"
        << Command(QStringLiteral("lpstat"), {QStringLiteral("-l"), QStringLiteral("-p"), Queue})
               .out.toStdString();
    const QImage queued = Inked(printed);
    QFile::remove(printed);
    EXPECT_EQ(Differences(direct, queued), QString());
}
