#pragma once
// A printout as data: every text with its font and its place in device pixels, in drawing order,
// all on one page. The printing code only sets each font and draws each text where it says; the
// positions depend on the font's height on the chosen printer, which the printing code measures
// and hands in.

#include <QString>
#include <cmath>
#include <vector>

struct PrintFont {
    QString Family;
    int PointSize = 12;
    bool Bold = false;
    bool operator==(const PrintFont&) const = default;
};

struct PrintedText {
    QString Text;
    PrintFont Font;
    int X = 0;
    int Y = 0;
    bool operator==(const PrintedText&) const = default;
};
using PrintLayout = std::vector<PrintedText>;

// The nearest whole number, halves to even.
inline int NearestPixel(double value)
{
    return static_cast<int>(std::nearbyint(value));
}
