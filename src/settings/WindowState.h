#pragma once
// Where the main window comes up and what of it is kept: the saved normal-state geometry is used
// only when it fits the desktop's work area and is not smaller than 400 x 300; otherwise the window
// comes up at the top-left corner with 400 x 300.

#include "settings/ProgramSettings.h"

struct WindowGeometry {
    static constexpr int DefaultHeight = 300, DefaultWidth = 400;
    int Top = 0, Left = 0, Height = DefaultHeight, Width = DefaultWidth;
    bool operator==(const WindowGeometry&) const = default;
};

// The geometry `FormShow` applies for the saved one on a work area of the given size.
WindowGeometry GeometryToRestore(const WindowGeometry& saved, int workWidth, int workHeight);

WindowGeometry SavedGeometry(const TProgramSettings& settings);
// What the close keeps of the window: the maximised flag, and the geometry only when the window
// is in its normal state (a maximised window keeps the normal geometry it had before).
void StoreWindowState(TProgramSettings& settings, bool maximised, const WindowGeometry& normal);
