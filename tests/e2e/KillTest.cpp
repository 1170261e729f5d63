// kill -9 in the middle of a save: a child process saves a file over and over, alternating two
// contents, and is killed (SIGKILL) at a random moment; the file is then always one of the two
// whole, never short or mixed. The program itself killed while it records and closes is
// tests/kill/run.sh.
#include "reports/ReportFiles.h"
#include "settings/ProgramSettings.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct Writer {
    const char* Name;
    const char* FileName;
    // Writes content 0 or 1 into the folder.
    std::function<bool(const QString& dir, int which)> Save;
};

QStringList ReportLines(int which)
{
    QStringList lines;
    const int count = which ? 400 : 40; // the new report is much longer than the old
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("%1 Строка протокола номер %2 ......").arg(which).arg(i);
    return lines;
}

TProgramSettings Settings(int which)
{
    TProgramSettings s;
    s.PointsOnScreen = which ? 300 : 200;
    return s;
}

const Writer Writers[] = {
    {"report", "report.txt",
     [](const QString& dir, int which) {
         return SaveReportLines(QDir(dir).filePath(QStringLiteral("report.txt")),
                                ReportLines(which))
             .Ok;
     }},
    {"settings", SettingsFileName,
     [](const QString& dir, int which) { return WriteSettingsFile(dir, Settings(which)); }},
};

} // namespace

TEST(KillDuringSave, FileIsAlwaysTheOldOrTheNewWhole)
{
    for (const Writer& writer : Writers) {
        SCOPED_TRACE(writer.Name);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QString::fromLatin1(writer.FileName));
        // The two contents as a save leaves them.
        QByteArray contents[2];
        for (int which : {1, 0}) {
            ASSERT_TRUE(writer.Save(dir.path(), which));
            contents[which] = ReadAll(path);
        }
        ASSERT_NE(contents[0], contents[1]);

        int found[2] = {0, 0};
        for (int round = 0; round < 30; ++round) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                for (int i = 1;; ++i)
                    writer.Save(dir.path(), i % 2);
            }
            ::usleep(1000 + QRandomGenerator::global()->bounded(15000));
            ::kill(child, SIGKILL);
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status));

            const QByteArray now = ReadAll(path);
            ASSERT_TRUE(now == contents[0] || now == contents[1])
                << "round " << round << ": " << now.size() << " bytes";
            ++found[now == contents[1]];
            if (writer.FileName == std::string_view(SettingsFileName)) {
                const SettingsLoad load = LoadSettingsChecked(dir.path());
                EXPECT_FALSE(load.FileDamaged);
                EXPECT_TRUE(load.ResetFields.isEmpty());
            }
        }
        // Both contents turn up: the kills fell among the saves, not before the first.
        EXPECT_GT(found[0], 0);
        EXPECT_GT(found[1], 0);
        std::printf("[ figures  ] %s: 30 kills, left the old content %d times, the new %d\n",
                    writer.Name, found[0], found[1]);
    }
}
