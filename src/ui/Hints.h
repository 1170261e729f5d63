#pragma once
// Hints come at once and do not linger: 10 ms after the pointer rests on a control they show,
// for 5 s.

namespace Hints {
constexpr int ShowAfterMs = 10;
constexpr int HideAfterMs = 5000;
} // namespace Hints

// Sets the application's hint timing; a second call changes nothing.
void InstallHintTiming();
