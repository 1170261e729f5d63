/*
 * Computes the main window's geometry: the one restored from the settings record, the centred
 * first-start box, and the 4 : 3 outer size after a resize. HeightFor and WidthFor turn one side
 * into the other in 64-bit arithmetic. FitFourByThree builds on them, and both FirstStartGeometry
 * and KeepProportions use it, falling back to 400 x 300 when the result is smaller.
 */
#include "settings/WindowState.h"

#include <algorithm>
#include <cstdlib>

WindowGeometry GeometryToRestore(const WindowGeometry& saved, int workWidth, int workHeight)
{
    // The top-left corner must lie at least 50 pixels inside the right and bottom edges; for
    // example, Top 1000 on a 1040-high work area exceeds 990, so the default is used.
    const bool offScreen = saved.Height > workHeight || saved.Width > workWidth ||
                           saved.Top > workHeight - 50 || saved.Left > workWidth - 50;
    const bool tooSmall =
        saved.Height < WindowGeometry::DefaultHeight || saved.Width < WindowGeometry::DefaultWidth;
    return offScreen || tooSmall ? WindowGeometry{} : saved;
}

WindowGeometry SavedGeometry(const TProgramSettings& settings)
{
    return {settings.WindowTop, settings.WindowLeft, settings.WindowHeight, settings.WindowWidth};
}

void StoreWindowState(TProgramSettings& settings, bool maximised, const WindowGeometry& normal)
{
    settings.WindowMaximised = maximised ? 1 : 0;
    if (maximised) return;
    settings.WindowTop = normal.Top;
    settings.WindowLeft = normal.Left;
    settings.WindowHeight = normal.Height;
    settings.WindowWidth = normal.Width;
}

namespace {

// Whole pixels of a 4 : 3 box, halves rounded up.
int HeightFor(int width)
{
    // Width 402 gives (1206 + 2) / 4 = 302 for 301.5.
    return int((int64_t(width) * 3 + 2) / 4);
}

int WidthFor(int height)
{
    return int((int64_t(height) * 4 + 1) / 3);
}

} // namespace

ProportionStep FitFourByThree(int boxWidth, int boxHeight)
{
    const int height = HeightFor(boxWidth);
    // Box 800 x 500: HeightFor(800) = 600 is not below 500, so the height decides, and
    // WidthFor(500) = 667 gives 667 x 500.
    if (height < boxHeight) return {boxWidth, height};
    return {WidthFor(boxHeight), boxHeight};
}

WindowGeometry FirstStartGeometry(int workLeft, int workTop, int workWidth, int workHeight)
{
    // Work area 1920 x 1040: the box 1440 x 780 gives 1040 x 780, placed 440 across and 130 down
    // from the work area's corner.
    ProportionStep box = FitFourByThree(workWidth * 3 / 4, workHeight * 3 / 4);
    if (box.Width < WindowGeometry::DefaultWidth || box.Height < WindowGeometry::DefaultHeight)
        box = {WindowGeometry::DefaultWidth, WindowGeometry::DefaultHeight};
    return {workTop + std::max(0, (workHeight - box.Height) / 2),
            workLeft + std::max(0, (workWidth - box.Width) / 2), box.Height, box.Width};
}

ProportionStep KeepProportions(int width, int height, int lastWidth, int lastHeight, bool maximised,
                               int workWidth, int workHeight)
{
    if (maximised) return {width, height};
    ProportionStep step{width, height};
    // Equal changes let the height decide.
    if (std::abs(int64_t(height) - lastHeight) < std::abs(int64_t(width) - lastWidth))
        step.Height = HeightFor(width);
    else
        step.Width = WidthFor(height);
    if (step.Width > workWidth || step.Height > workHeight) {
        step = FitFourByThree(workWidth, workHeight);
        step.MoveToOrigin = true;
    }
    // This runs after the work-area check, so a work area below 400 x 300 still ends at 400 x 300.
    if (step.Width < WindowGeometry::DefaultWidth || step.Height < WindowGeometry::DefaultHeight) {
        step = FitFourByThree(WindowGeometry::DefaultWidth, WindowGeometry::DefaultHeight);
        step.MoveToOrigin = true;
    }
    return step;
}
