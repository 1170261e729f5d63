#include "settings/WindowState.h"
#include "settings/ProgramFolders.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(WindowState, SavedGeometryIsUsedOnlyWhenItFitsTheWorkAreaAndIsLargeEnough)
{
    struct Case {
        WindowGeometry saved;
        int workWidth, workHeight;
        WindowGeometry expected;
    } cases[] = {
        {{10, 20, 600, 800}, 1024, 768, {10, 20, 600, 800}},     // fits
        {{0, 0, 800, 1000}, 800, 600, {}},                       // larger than the work area
        {{0, 0, 250, 800}, 1920, 1080, {}},                      // too low, though it fits
        {{0, 0, 600, 399}, 1920, 1080, {}},                      // too narrow
        {{0, 0, 300, 400}, 1920, 1080, {0, 0, 300, 400}},        // the minimum itself
        {{551, 0, 400, 500}, 1024, 600, {}},                     // top beyond height - 50
        {{550, 974, 300, 400}, 1024, 600, {550, 974, 300, 400}}, // just inside
        {{0, 975, 300, 400}, 1024, 600, {}},                     // left beyond width - 50
    };
    for (const Case& c : cases) {
        const WindowGeometry got = GeometryToRestore(c.saved, c.workWidth, c.workHeight);
        EXPECT_EQ(got, c.expected)
            << c.saved.Top << "," << c.saved.Left << " " << c.saved.Width << "x" << c.saved.Height
            << " on " << c.workWidth << "x" << c.workHeight;
    }
}

TEST(WindowState, AMaximisedWindowKeepsItsNormalGeometry)
{
    TProgramSettings s;
    StoreWindowState(s, false, {5, 6, 700, 900});
    EXPECT_EQ(SavedGeometry(s), (WindowGeometry{5, 6, 700, 900}));
    EXPECT_EQ(s.WindowMaximised, 0);
    StoreWindowState(s, true, {0, 0, 1080, 1920});
    EXPECT_EQ(s.WindowMaximised, 1);
    EXPECT_EQ(SavedGeometry(s), (WindowGeometry{5, 6, 700, 900}));
}

TEST(ProgramFolders, TextAndGraphAlwaysServiceFoldersOnlyWhenAsked)
{
    QTemporaryDir dir;
    const ProgramFolders f(dir.path());
    EXPECT_TRUE(f.ProgramDir.endsWith('/'));
    f.MakeWorkingFolders();
    const QDir d(dir.path());
    EXPECT_EQ(d.entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Graph"), QStringLiteral("Text")}));
    f.MakeServiceFolders();
    for (const char* sub : {"Protokol", "Output", "DbKoeff/K72", "DbKoeff/Lors"})
        EXPECT_TRUE(d.exists(QLatin1String(sub))) << sub;
}
