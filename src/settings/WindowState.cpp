#include "settings/WindowState.h"

WindowGeometry GeometryToRestore(const WindowGeometry& saved, int workWidth, int workHeight)
{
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
