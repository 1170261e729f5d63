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

// Where a first start (no settings file yet) comes up: the largest 4 : 3 box within three quarters
// of the work area at (`workLeft`, `workTop`), centred in it; never below 400 x 300, and at the
// work area's corner when even that does not fit.
WindowGeometry FirstStartGeometry(int workLeft, int workTop, int workWidth, int workHeight);

WindowGeometry SavedGeometry(const TProgramSettings& settings);
// What the close keeps of the window: the maximised flag, and the geometry only when the window
// is in its normal state (a maximised window keeps the normal geometry it had before).
void StoreWindowState(TProgramSettings& settings, bool maximised, const WindowGeometry& normal);

// The 4 : 3 proportion of the window's outer size, kept after every resize (`Panel3DblClick`).
struct ProportionStep {
    int Width = WindowGeometry::DefaultWidth, Height = WindowGeometry::DefaultHeight;
    bool MoveToOrigin = false; // the window goes to the top-left corner of the screen
    bool operator==(const ProportionStep&) const = default;
};

// The largest 4 : 3 box inside `boxWidth` x `boxHeight`.
ProportionStep FitFourByThree(int boxWidth, int boxHeight);

// The outer size for a window now `width` x `height` that was last set to `lastWidth` x
// `lastHeight`: the side that changed more decides the other; a window larger than the work area
// becomes the largest 4 : 3 box inside it, one smaller than 400 x 300 becomes 400 x 300, both at
// the top-left corner. A maximised window keeps its size.
ProportionStep KeepProportions(int width, int height, int lastWidth, int lastHeight, bool maximised,
                               int workWidth, int workHeight);
