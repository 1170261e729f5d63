#pragma once
// Lines of fixed-pitch text on the first page of a printer, as the protocols are printed:
// 12-point type at x = 200, from y = 20, one line every 1.5 font heights (device units).

#include "reports/PrintLayout.h"

#include <QStringList>

class QPaintDevice;
class QPrinter;

// The fixed-pitch face the protocols are shown and printed in; where its first choice is missing
// (most systems other than Windows), the system's fixed-pitch face, so the columns still line up.
class QFont;
QFont ProtocolFont(int pointSize, bool bold);

// False when the printer could not be started.
bool PrintLines(QPrinter& printer, const QStringList& lines);

// The font a printout asks for; "Lucida console" is `ProtocolFont`, a serif family falls back to
// the system's serif face.
QFont PrinterFont(const PrintFont& font);
// A font's absolute height in the device's pixels: its size in points at the device's resolution
// (what the layouts of reports/PrintLayout.h measure their lines by).
int FontPixelHeight(const PrintFont& font, const QPaintDevice& device);
// A printout laid out as data, on the first page: each text in its font, black, its place the top
// left corner of the text. False when the printer could not be started.
bool PrintLayoutOn(QPrinter& printer, const PrintLayout& layout);
