#pragma once
// The program keeps colours as 0x00BBGGRR (red in the low byte), the way its settings file does.

#include <cstdint>

namespace Bgr {
constexpr uint32_t Black = 0x000000, Red = 0x0000FF, Lime = 0x00FF00, Green = 0x008000,
                   Maroon = 0x000080, Blue = 0xFF0000, Fuchsia = 0xFF00FF, Olive = 0x008080,
                   Aqua = 0xFFFF00;
}
