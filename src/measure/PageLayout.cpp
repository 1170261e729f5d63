/*
 * Computes the page scale and the pixel boxes of the norm grid and graph from the client or page
 * size.
 */
#include "measure/PageLayout.h"

#include <algorithm>
#include <cmath>

double PageScale(int width, int height)
{
    const double scale =
        std::min(double(width) / ReferenceClientWidth, double(height) / ReferenceClientHeight);
    return std::clamp(scale, MinPageScale, MaxPageScale);
}

double FirstPageScale(int width, int height)
{
    return std::max(PageScale(width, height), ReadableScale);
}

double SmallerPageScale(double scale)
{
    return std::max(MinPageScale, scale * 0.92);
}

NormGridMetrics NormGridMetricsFor(int pageWidth, int pageHeight)
{
    NormGridMetrics m;
    // Example: an 800 x 554 page gives columns (796 / 9) - 1 = 87 wide, rows round(30.47) = 30
    // high and a 12-pixel font.
    m.ColumnWidth = std::max(1, (pageWidth - 4) / 9 - 1);
    m.RowHeight = std::max(12, int(std::lround(pageHeight * NormGridRowShare)));
    m.FontPixels = int(std::lround(m.RowHeight * 8.0 / 20.0));
    return m;
}

PageBox GraphBox(int pageWidth, int pageHeight, int sideWidth)
{
    const int share = int(std::lround(pageWidth * GraphWidthShare));
    return {1, 1, std::max(1, std::min(share, pageWidth - 2 - sideWidth)),
            std::max(1, pageHeight - 2)};
}
