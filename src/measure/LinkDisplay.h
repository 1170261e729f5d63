#pragma once
// How the state of the link looks on screen: the fuel and pump buttons, the port label, the
// search gauge, the caption after the identity answer and the texts of finished printer jobs.
// Colours are 0x00BBGGRR.

#include "link/Exchange.h"
#include "link/Probing.h"

#include <QString>
#include <cstdint>

// Fuel and pump status as the buttons of the readings page show it.
struct StatusReflection {
    QString FuelName;
    uint32_t FuelColour = 0;
    bool PumpKnown = false; // false: leave the pump and zero buttons as they are
    uint32_t PumpColour = 0;
    uint32_t ZeroColour = 0;
    bool operator==(const StatusReflection&) const = default;
};
StatusReflection ReflectionFor(int fuelType, PumpStatus pumpState);

// The status bar's port label and its tooltip, the structure page's connection label (each
// empty: leave it as it is), the gauge's colour and the "Связь" caption's colour while searching.
// A port that cannot be used is named with its device and the system's reason; after a search
// that found nothing, the tooltip says what became of every port tried.
struct ProbeDisplay {
    QString PortLabel;
    QString PortToolTip;
    QString ConnectionLabel;
    uint32_t GaugeColour = 0;
    uint32_t LinkColour = 0;
};
inline constexpr uint32_t ProbingGaugeColour = 0xE476B6;
ProbeDisplay DisplayOf(const ProbeStatus& status);

// The window's caption after the identity answer.
QString CaptionForIdentity(const QString& identity);

// The printer status line when a job ends (empty for the clock reading, which never ends).
QString PrinterJobText(PrinterJob job);

// The message when the receive step stopped.
QString ReceiveFaultText(ReceiveFault fault);
