#pragma once
// What the exchange does to the window. The main window implements it; tests record it.
// Every call has a do-nothing default so a window only overrides what it shows.

#include <QString>
#include <cstdint>

class TProtokol;

// Fuel and pump status as the buttons of the readings page show it. Colours are 0x00BBGGRR.
struct StatusReflection {
    QString FuelName;
    uint32_t FuelColour = 0;
    bool PumpKnown = false; // false: leave the pump and zero buttons as they are
    uint32_t PumpColour = 0;
    uint32_t ZeroColour = 0;
};

class ExchangeView {
public:
    virtual ~ExchangeView() = default;

    virtual void SetCaption(const QString& /*caption*/) {}
    // The number page's "Обновить": it clears its ready flag and picks the exchange mode that
    // suits the page being shown (readings, printer or a coefficient pass).
    virtual void RefreshNumberPage() {}
    virtual void ReflectStatus(const StatusReflection& /*status*/) {}
    virtual void SetGauge(int /*percent*/) {}
    virtual void SetIndicationInterval(int /*ms*/) {}
    virtual void ShowPrinterStatus(const QString& /*text*/) {}
    virtual void ShowMessage(const QString& /*text*/) {}
    virtual void ShowErrorCount(int /*count*/) {}
    virtual void ShowTask(int /*task*/, int /*objectIndex*/, int /*path0*/, int /*path1*/) {}
    virtual void ShowMethodResult(const TProtokol& /*frame*/) {}
    virtual void LogFrame(const TProtokol& /*frame*/) {}
};

// The self-describing exchange ("OLD"): it plugs into the same poll and receive step.
class OldMechanism {
public:
    virtual ~OldMechanism() = default;
    // Composes and sends one request; false when nothing was due.
    virtual bool PollOld() = 0;
    // Handles the frame in the receive frame: 0 go on, 2 error answer, 3 method result,
    // 4 answer about an unknown object (the receive step ends on 2..4).
    virtual int DispatchOld() = 0;
};
