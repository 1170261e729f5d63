#pragma once
// Lines of fixed-pitch text on the first page of a printer, as the protocols are printed:
// 12-point type at x = 200, from y = 20, one line every 1.5 font heights (device units).

#include <QStringList>

class QPrinter;

// The fixed-pitch face the protocols are shown and printed in; where its first choice is missing
// (most systems other than Windows), the system's fixed-pitch face, so the columns still line up.
class QFont;
QFont ProtocolFont(int pointSize, bool bold);

// False when the printer could not be started.
bool PrintLines(QPrinter& printer, const QStringList& lines);
