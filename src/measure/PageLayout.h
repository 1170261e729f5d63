#pragma once
// How the pages keep their proportions as the window grows and shrinks: one scale for the fonts of
// every page (and for the sizes made from them), taken from the window's client area, and the
// fixed fractions that place the norm grid and the graph. Plain numbers in, plain numbers out.

// The client area at which the pages' fonts have their base sizes: that of an 800 x 600 window
// (the pages with their tab row and button column, without the menu and the status bar).
inline constexpr int ReferenceClientWidth = 800, ReferenceClientHeight = 554;
// Below the lower bound the texts of the smallest window would be unreadable; above the upper one
// a page only grows.
inline constexpr double MinPageScale = 0.4, MaxPageScale = 3.0;

// The pages' scale for a client area of `width` x `height`: the smaller of its two ratios to the
// reference, so that a page that fits the reference fits a client of any proportion; bounded.
double PageScale(int width, int height);

// Texts smaller than this scale of their base size are hard to read: a page of a small window is
// first tried at this scale, and shown smaller only as far as it must be to fit.
inline constexpr double ReadableScale = 0.7;
// The scale a page is first tried at: the proportional one, or the readable one if that is larger.
double FirstPageScale(int width, int height);
// The next scale to try for a page that did not fit at `scale`: a little smaller, down to the
// minimum; the minimum itself when `scale` is the minimum.
double SmallerPageScale(double scale);

// The norm grid across its page: nine columns, three rows, the text 8/20 of the row height.
struct NormGridMetrics {
    int ColumnWidth = 0; // (page width - 4) / 9 - 1
    int RowHeight = 0;
    int FontPixels = 0;
    bool operator==(const NormGridMetrics&) const = default;
};
// The rows take `NormGridRowShare` of the page's height each, and never less than 12 pixels.
inline constexpr double NormGridRowShare = 0.055;
NormGridMetrics NormGridMetricsFor(int pageWidth, int pageHeight);

struct PageBox {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const PageBox&) const = default;
};
// The graph on its page: at (1, 1), 82 % of the page's width and its full height less 2 pixels;
// the channel boxes and value fields beside it take the rest of the width, and where that is less
// than the `sideWidth` they need, the graph leaves them that much.
inline constexpr double GraphWidthShare = 0.82;
PageBox GraphBox(int pageWidth, int pageHeight, int sideWidth);
