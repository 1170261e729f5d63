#pragma once
// The debug log of the frames: one tab-separated line per frame the receive step handled, under
// the heading below, with the name of the quantity it concerns.

#include <QString>

class TProtokol;

inline const QString FrameLogHeading = QStringLiteral(
    "DATA[0]\tDATA[1]\tDATA[2]\tDATA[3]\tDATA[4]\tDATA[5]\tMetod\tobj_typ\tres\tnstr\tName");

// The program's name of a (group, item) of the values object; empty for one it has no name for.
QString QuantityName(int group, int item);

// The "Name" column: the thermostat's two values by their first data byte, else the quantity
// of (data[0], data[1]) (groups above 7 have the one item 1), "---" out of the table's range.
QString FrameLogName(const TProtokol& frame);

// The text the "NEW" answer handler takes from a frame, as it stands after the handler.
QString AnswerText(const TProtokol& frame);

// One line: the first six data bytes, method, object, the value word signed, `text` ("nstr")
// and the name.
QString FrameLogLine(const TProtokol& frame, const QString& text);
