#pragma once
// Demonstration without an analyser: plausible, slightly varying readings written straight into
// the readings table, so everything that reads it works as with a real instrument.

#include "link/ReadingsTable.h"

#include <functional>

// Draws a whole number 0..49; the program uses the system's random generator, tests a script.
using DemoDraw = std::function<int()>;
DemoDraw SystemDemoDraw();

// One demonstration tick: a fresh draw for each quantity, in a fixed order.
void FillDemoReadings(ReadingsTable& table, const DemoDraw& draw);
