#include "common/WorkingFolder.h"

#include "TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(WorkingFolder, HomeOptionWinsThenAWritableExecutableFolderThenTheUserDataFolder)
{
    QTemporaryDir root;
    const QDir r(root.path());
    const QString exe = r.filePath(QStringLiteral("portable"));
    ASSERT_TRUE(r.mkdir(QStringLiteral("portable")));
    const QString fileNotFolder = r.filePath(QStringLiteral("plain-file"));
    ASSERT_TRUE(PutFile(fileNotFolder, "x"));
    const QString data = r.filePath(QStringLiteral("data/zorg-lite"));
    const QString home = r.filePath(QStringLiteral("home/station"));
    // An installed program: <prefix>/bin beside <prefix>/share/zorg-lite, writable or not.
    const QString installed = r.filePath(QStringLiteral("usr/bin"));
    ASSERT_TRUE(r.mkpath(QStringLiteral("usr/bin")));
    ASSERT_TRUE(r.mkpath(QStringLiteral("usr/share/zorg-lite")));
    EXPECT_EQ(InstalledDataDir(installed), r.filePath(QStringLiteral("usr/share/zorg-lite")));
    EXPECT_TRUE(InstalledDataDir(exe).isEmpty());

    struct Case {
        const char* what;
        QString executableDir;
        QString homeOption;
        QString expected;
    };
    const Case cases[] = {
        {"--home given", exe, home, home},
        {"--home relative", exe, QStringLiteral("."), QDir::currentPath()},
        {"writable executable folder", exe + QStringLiteral("/"), {}, exe},
        {"executable folder is not a folder", fileNotFolder, {}, data},
        {"executable folder is gone", r.filePath(QStringLiteral("missing")), {}, data},
        {"installed, even where it could write", installed, {}, data},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WorkingFolder(c.executableDir, c.homeOption, data), c.expected);
        EXPECT_TRUE(QFileInfo(c.expected).isDir()); // made when missing
    }
    EXPECT_TRUE(QDir(exe).isEmpty()); // the write probe leaves nothing behind
}
