#pragma once
// For tests, fuzz targets and benchmarks only: a way to set up the engine's state and timers
// directly, the way a long conversation would have left them.

#include "link/Exchange.h"

struct ExchangeTestAccess {
    static ExchangeState& State(ExchangeEngine& e) { return e; }
    static QTimer& Timer1(ExchangeEngine& e) { return e.Timer1; }
    static QTimer& Timer2(ExchangeEngine& e) { return e.Timer2; }
};

inline ExchangeState& Inside(ExchangeEngine& e)
{
    return ExchangeTestAccess::State(e);
}
