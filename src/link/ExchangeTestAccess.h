#pragma once
// For tests, fuzz targets and benchmarks only: a way to set up the engine's state and timers
// directly, the way a long conversation would have left them, to run its ticks by hand, and to
// reach the parts behind the link's facade.

#include "link/AnalyserLink.h"
#include "link/Exchange.h"

struct ExchangeTestAccess {
    static ExchangeState& State(ExchangeEngine& e) { return e; }
    static QTimer& Timer1(ExchangeEngine& e) { return e.Timer1; }
    static QTimer& Timer2(ExchangeEngine& e) { return e.Timer2; }
    // One polling tick and one receive tick, as their timers run them.
    static void PollTick(ExchangeEngine& e) { e.Timer1Timer(); }
    static void ReceiveTick(ExchangeEngine& e) { e.Timer2Timer(); }
    // The line has kept its pace: the engine looks once for each answer instead of listening.
    static bool LooksForAnswers(const ExchangeEngine& e) { return e.AnswerLooks(); }
};

struct LinkTestAccess {
    static TESystem& System(AnalyserLink& link) { return link.system_; }
    static ExchangeEngine& Engine(AnalyserLink& link) { return link.engine_; }
    static PortProbe& Probe(AnalyserLink& link) { return link.probe_; }
    static OldExchange& Old(AnalyserLink& link) { return link.old_; }
    static void PollTick(AnalyserLink& link) { ExchangeTestAccess::PollTick(link.engine_); }
    static void ReceiveTick(AnalyserLink& link) { ExchangeTestAccess::ReceiveTick(link.engine_); }
};

inline ExchangeState& Inside(ExchangeEngine& e)
{
    return ExchangeTestAccess::State(e);
}

inline ExchangeState& Inside(AnalyserLink& link)
{
    return Inside(LinkTestAccess::Engine(link));
}
