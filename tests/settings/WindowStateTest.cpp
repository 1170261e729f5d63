/*
 * Checks the pure rules for the main window's size and position, and which program folders get
 * created. GeometryToRestore accepts a saved geometry only if it is large enough and close enough
 * to the work area. StoreWindowState keeps the last normal geometry while the window is maximised.
 * KeepProportions and FitFourByThree keep the window at 4 : 3 during resizing. FirstStartGeometry
 * picks a centred starting size, and ProgramFolders creates the working folders and, on a separate
 * call, the service folders.
 */
#include "settings/WindowState.h"
#include "settings/ProgramFolders.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(WindowState, SavedGeometryIsUsedOnlyWhenItFitsTheWorkAreaAndIsLargeEnough)
{
    // WindowGeometry is given as top, left, height, width, so {10, 20, 600, 800} is 600 high and
    // 800 wide.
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
    // Maximised, only the flag changes, so restoring later returns to 700 x 900 and not to the
    // full screen.
    StoreWindowState(s, true, {0, 0, 1080, 1920});
    EXPECT_EQ(s.WindowMaximised, 1);
    EXPECT_EQ(SavedGeometry(s), (WindowGeometry{5, 6, 700, 900}));
}

TEST(WindowState, TheWindowKeepsFourByThree)
{
    struct Case {
        const char* what;
        int width, height, lastWidth, lastHeight;
        bool maximised;
        int workWidth, workHeight;
        ProportionStep expected;
    } cases[] = {
        {"right edge dragged", 1200, 750, 1000, 750, false, 1920, 1080, {1200, 900, false}},
        {"bottom edge dragged", 1000, 900, 1000, 750, false, 1920, 1080, {1200, 900, false}},
        {"both, the width more", 1300, 800, 1000, 750, false, 1920, 1080, {1300, 975, false}},
        {"both alike", 1100, 850, 1000, 750, false, 1920, 1080, {1133, 850, false}},
        {"beyond the work area", 1400, 1050, 1000, 750, false, 1280, 1000, {1280, 960, true}},
        {"a wide work area", 1400, 1050, 1000, 750, false, 1920, 1000, {1333, 1000, true}},
        {"narrower than 400", 350, 300, 400, 300, false, 1920, 1080, {400, 300, true}},
        {"lower than 300", 400, 250, 400, 300, false, 1920, 1080, {400, 300, true}},
        {"maximised: left alone", 1920, 1050, 1000, 750, true, 1920, 1050, {1920, 1050, false}},
        {"already in proportion", 800, 600, 800, 600, false, 1920, 1080, {800, 600, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KeepProportions(c.width, c.height, c.lastWidth, c.lastHeight, c.maximised,
                                  c.workWidth, c.workHeight),
                  c.expected);
    }
    EXPECT_EQ(FitFourByThree(400, 300), (ProportionStep{400, 300}));
    EXPECT_EQ(FitFourByThree(1280, 1000), (ProportionStep{1280, 960}));
    // The largest 4 : 3 size inside 1000 x 600 is 600 high, so its width is 800.
    EXPECT_EQ(FitFourByThree(1000, 600), (ProportionStep{800, 600}));
}

TEST(WindowState, AFirstStartTakesThreeQuartersOfTheWorkAreaCentred)
{
    struct Case {
        const char* what;
        int left, top, width, height; // the work area
        WindowGeometry expected;      // top, left, height, width
    } cases[] = {
        {"a wide screen", 0, 0, 1920, 1080, {135, 420, 810, 1080}},
        {"a 4 : 3 screen", 0, 0, 1024, 768, {96, 128, 576, 768}},
        {"a tall screen: the width decides", 0, 0, 1280, 1000, {140, 160, 720, 960}},
        {"a task bar on the left and at the top", 60, 30, 1860, 1050, {161, 465, 787, 1049}},
        {"three quarters below 400 x 300", 0, 0, 500, 380, {40, 50, 300, 400}},
        {"smaller than 400 x 300: at its corner", 10, 20, 390, 290, {20, 10, 300, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowGeometry g = FirstStartGeometry(c.left, c.top, c.width, c.height);
        EXPECT_EQ(g, c.expected) << g.Top << "," << g.Left << " " << g.Width << "x" << g.Height;
    }
}

TEST(ProgramFolders, TextAndGraphAlwaysServiceFoldersOnlyWhenAsked)
{
    QTemporaryDir dir;
    const ProgramFolders f(dir.path());
    // The program folder path ends with a slash, so callers can append a subfolder name directly.
    EXPECT_TRUE(f.ProgramDir.endsWith('/'));
    f.MakeWorkingFolders();
    const QDir d(dir.path());
    EXPECT_EQ(d.entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Graph"), QStringLiteral("Text")}));
    // The service folders include nested paths under DbKoeff, so parent folders must be created
    // too.
    f.MakeServiceFolders();
    for (const char* sub : {"Protokol", "Output", "DbKoeff/K72", "DbKoeff/Lors"})
        EXPECT_TRUE(d.exists(QLatin1String(sub))) << sub;
}
