#pragma once
// The program keeps colours as 0x00BBGGRR (red in the low byte); Qt wants red first.

#include "common/BgrColours.h"

#include <QColor>
#include <cstdint>

inline QColor ToQColor(uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

inline uint32_t ToBgr(const QColor& c)
{
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}
