#pragma once
// The analyser as the program sees it over the line: a decoded request goes in, the answer (or
// nothing) comes out. Everything the simulated instrument knows and does lives here; the line
// (pseudo-terminal, pacing, faults) and the options live elsewhere, and nothing here does I/O or
// reads a clock: "now" is always handed in.
//
// What it answers, by the names of link/ProtocolNames.h (request: object, method, data; answer:
// data and value word):
//   Identity, Read, IdentityKey           identity: IdentityKey, text (Windows-1251), 0
//   Values, Read, g, i                    reading (g, i): g, i, text, 0 (g up to LastWithItems)
//                                         or g, text, 0 (single-item groups)
//   Values, Write, Engine, Fuel, c        fuel := c - '0' (Petrol, Propane, NaturalGas):
//                                         Engine, Fuel, fuel name, 0; value = fuel code
//   Pump, any method                      pump and zero state: PumpAnswerKey, 0; value Running,
//                                         Zeroing or Idle. PumpToggle switches the pump, Zero
//                                         starts a zero adjustment.
//   Status, Read                          status: d0, "0", 0
//   Thermostat, Read, Power / Temperature cell heater power / cell temperature: d0, text, 0
//   Printer, Read, a, Date / Time         printer date "dd.mm.yy" or time "hh:mm:ss": a, s, text, 0
//   Printer, Write, a, r, digits          printer clock register r := the digits
//   PrinterHeader, HeaderRead, p          printer header character p: p, 0; value = the code
//   PrinterHeader, HeaderWrite, p, c      printer header character p := c; same answer
// and, describing itself (the "OLD" exchange, see Description.h; Discovery names):
//   System, ObjectAt, i                   object i: value its number (0 past the last), i, 0, name
//   System, MethodName, i                 method name i: value i + 1 (0 past the last), i, name
//   o, VariableAt, path, 0                the variable at the path: value its type (0 for none);
//                                         the path, a 0 more for a composite, the name
//   o, MethodAt, i                        method i (from 1): value its number (0 past the last),
//                                         i, per parameter two name bytes and the type, 0
//   o, ReadVariable, path                 a leaf's value: the path, the text
//   o, method, parameters                 a described method executed: the value word its
//                                         result, the parameters echoed; an ErrorAnswer (method
//                                         0) when it cannot be done
// Everything else goes unanswered, as a real instrument ignores what it does not know.
//
// Value texts are ASCII digits with '.', at most 6 characters, and vary slowly with time: the
// engine alternates between idle and raised idle speed, the oil and the cell warm up, and small
// drifts (their phases drawn from the seed) keep the numbers alive.

#include "Description.h"

#include "link/ProtocolNames.h"

#include <QByteArray>
#include <QDateTime>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace k7sim {

// One message of the line protocol, without the framing.
struct Message {
    uint8_t object = 0;
    uint8_t method = 0;
    uint16_t value = 0;
    std::vector<uint8_t> data;

    uint8_t Byte(size_t i) const { return i < data.size() ? data[i] : 0; }
    int16_t SignedValue() const { return static_cast<int16_t>(value); }
    bool operator==(const Message&) const = default;
};

class Instrument {
public:
    static constexpr int ZeroSeconds = 15;        // a zero adjustment takes this long
    static constexpr int PumpSeconds = 60;        // the pump stops by itself after this long
    static constexpr int EngineCycleSeconds = 80; // idle, ramp up, raised idle, ramp down
    static constexpr int HeaderSize = Line::Printer::HeaderSize;

    // Pump and zero state as the value word of the pump object's answers.
    static constexpr int16_t PumpRunning = Line::Pump::Running;
    static constexpr int16_t Zeroing = Line::Pump::Zeroing;
    static constexpr int16_t Idle = Line::Pump::Idle;

    // `start` is when the instrument was switched on: the slow changes count from there, and the
    // printer clock starts at it. The identity text is Windows-1251.
    Instrument(uint32_t seed, const QDateTime& start, QByteArray identity = DefaultIdentity(),
               Description description = Description::Builtin());

    std::optional<Message> Answer(const Message& request, const QDateTime& now);

    // The value text of a reading at a moment, as it would be answered. Empty for a (group, item)
    // the instrument does not know.
    QByteArray ReadingText(int group, int item, const QDateTime& now) const;

    static QByteArray DefaultIdentity();
    static QByteArray FuelName(int code);

    // What it describes, with the values methods have written.
    const Description& Describes() const { return description_; }

private:
    struct Gases; // the live quantities at one moment
    Gases LiveValues(double seconds) const;
    double Drift(int channel, double seconds, double periodSeconds) const;
    double Seconds(const QDateTime& now) const;

    int16_t PumpWord(const QDateTime& now) const;
    std::optional<Message> Reading(const Message& request, const QDateTime& now) const;
    std::optional<Message> SetFuel(const Message& request);
    std::optional<Message> PrinterClock(const Message& request, const QDateTime& now);
    std::optional<Message> PrinterHeader(const Message& request);
    std::optional<Message> SelfDescription(const Message& request, const QDateTime& now);
    std::optional<Message> Execute(const Message& request, const DescribedMethod& method);
    QByteArray VariableText(uint8_t object, const std::vector<uint8_t>& path,
                            const DescribedVariable& variable, const QDateTime& now) const;

    // Printer clock fields in the order their registers hold them, from FirstClockField on.
    struct ClockFields {
        int second = 0, minute = 0, hour = 0, day = 1, month = 1, year = 0; // year within 2000s
    };
    QDateTime PrinterNow(const QDateTime& now) const { return now.addMSecs(printerOffsetMs_); }
    static ClockFields FieldsOf(const QDateTime& t);
    void ApplyClock(const ClockFields& fields, const QDateTime& now);

    QDateTime start_;
    QByteArray identity_;
    std::array<double, 32> phases_{};
    int fuel_ = 0;
    QDateTime pumpUntil_; // pump runs while now < pumpUntil_
    QDateTime zeroUntil_; // zero adjustment runs while now < zeroUntil_
    qint64 printerOffsetMs_ = 0;
    bool clockHeld_ = false; // register 9 got 64: fields are collected, applied on release
    ClockFields heldFields_;
    std::array<uint8_t, HeaderSize> header_{};
    Description description_;
    Description described_; // as switched on: what "Сброс" returns to
};

} // namespace k7sim
