#include "Instrument.h"

#include "common/Text1251.h"

#include <cctype>
#include <cmath>
#include <numbers>
#include <random>

namespace k7sim {

namespace {

// A value as the instrument sends it: ASCII digits with '.', never negative, at most 6 characters.
// Decimals are given up before the text grows longer.
QByteArray Text(double value, int decimals)
{
    if (!(value > 0)) value = 0;
    for (int d = decimals; d >= 0; --d) {
        QByteArray text = QByteArray::number(value, 'f', d);
        if (text.size() <= 6) return text;
    }
    return "999999";
}

QByteArray WholeText(double value) { return Text(std::round(value), 0); }

// Message data: the leading bytes, the text, and the 0 that ends it.
std::vector<uint8_t> DataWithText(std::initializer_list<uint8_t> lead, const QByteArray& text)
{
    std::vector<uint8_t> data(lead);
    data.insert(data.end(), text.begin(), text.end());
    data.push_back(0);
    return data;
}

// Smooth step from 0 to 1 over x in 0..1.
double Ramp(double x) { return 0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(x, 0.0, 1.0)); }

// Drift channels: each live quantity wanders on its own, with its own phase.
enum Channel {
    DriftN,
    DriftCO,
    DriftCH,
    DriftCO2,
    DriftO2,
    DriftNOx,
    DriftOil,
    DriftCell,
    DriftPressure,
    DriftAmplitude,
    DriftZeroAmplitude = DriftAmplitude + 8,
    DriftVoltage = DriftZeroAmplitude + 8,
    DriftBrightness,
    DriftPower
};
static_assert(DriftPower < 32);

// Calibration data of the CO, CH and CO2 channels, items 6..22 of groups 1..3: gain coefficient,
// the reference gases 1..3 and the one the channel was adjusted with, the detector readings
// (ППИ) of the reference gases, CO2 correction of the detector reading, linearisation
// coefficients 1..3, CO2 cross-sensitivity, automatic gain (АРУ), pressure and temperature at
// calibration, temperature coefficient.
const char* const Coefficients[3][17] = {
    {"1.215", "0.50", "2.00", "3.50", "2.00", "0.0150", "0.0600", "0.1050", "0.0150", "0.9870",
     "0.0210", "0.0015", "0.0030", "128", "101.3", "20.0", "0.0020"},
    {"1.340", "480", "1000", "1800", "1000", "0.0360", "0.0750", "0.1350", "0.0120", "0.9910",
     "0.0180", "0.0011", "0.0025", "141", "101.3", "20.0", "0.0018"},
    {"1.105", "4.00", "8.00", "14.00", "8.00", "0.0375", "0.0750", "0.1313", "0.0000", "0.9950",
     "0.0120", "0.0008", "0.0000", "117", "101.3", "20.0", "0.0012"},
};

// Optical channels CO, CH, CO2: full scale and zero amplitude (volts). The signal amplitude falls
// below the zero amplitude by up to 15 % at full scale; the detector reading is that fall.
constexpr double FullScale[3] = {5.0, 2000.0, 16.0};
constexpr double ZeroAmplitude[3] = {3.150, 3.200, 3.250};
constexpr double Absorption = 0.15;

} // namespace

struct Instrument::Gases {
    double n, co, ch, co2, o2, lambda, nox, coCorrected, oil, cell, cellPower, pressure;
};

Instrument::Instrument(uint32_t seed, const QDateTime& start, QByteArray identity)
    : start_(start), identity_(std::move(identity)), pumpUntil_(start), zeroUntil_(start)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
    for (double& phase : phases_) phase = angle(random);

    // The header the printer leaves the factory with: lines ended by 0, blanks up to entry 62,
    // entry 63 always 0.
    header_.fill(' ');
    size_t at = 0;
    for (const char* line : {"ООО", "ОМБРИКС ", "производит  ", "\"ЗОРГАЛ\""}) {
        for (char c : text1251::encode(QString::fromUtf8(line))) header_[at++] = uint8_t(c);
        header_[at++] = 0;
    }
    header_[HeaderSize - 1] = 0;
}

QByteArray Instrument::DefaultIdentity() { return text1251::encode(u"К-72 №001234"); }

QByteArray Instrument::FuelName(int code)
{
    static const char16_t* const names[] = {u"БЕНЗ", u"ПРОП", u"П.ГАЗ"};
    return code >= 0 && code <= 2 ? text1251::encode(names[code]) : QByteArray();
}

double Instrument::Seconds(const QDateTime& now) const { return start_.msecsTo(now) / 1000.0; }

double Instrument::Drift(int channel, double seconds, double periodSeconds) const
{
    return std::sin(2 * std::numbers::pi * seconds / periodSeconds + phases_[channel]);
}

Instrument::Gases Instrument::LiveValues(double t) const
{
    // The engine idles, is brought to raised idle speed, held there and let go again.
    const double x = std::fmod(std::max(t, 0.0), EngineCycleSeconds);
    const double load = x < 40   ? 0
                        : x < 45 ? Ramp((x - 40) / 5)
                        : x < 75 ? 1
                                 : 1 - Ramp((x - 75) / 5);

    Gases g{};
    g.n = 820 + 1680 * load + 12 * Drift(DriftN, t, 7);
    g.co = 0.45 - 0.20 * load + 0.04 * Drift(DriftCO, t, 53);
    g.ch = 160 - 70 * load + 10 * Drift(DriftCH, t, 41);
    g.co2 = 14.2 + 0.4 * load + 0.1 * Drift(DriftCO2, t, 67);
    g.o2 = 0.60 - 0.20 * load + 0.05 * Drift(DriftO2, t, 37);
    g.nox = 90 + 260 * load + 8 * Drift(DriftNOx, t, 29);
    // Rich mixtures leave CO, lean ones oxygen.
    g.lambda = 1.0 + 0.045 * g.o2 - 0.02 * g.co;
    // CO brought to a total of 15 % CO + CO2, as for a sample diluted by leaks.
    g.coCorrected = g.co + g.co2 < 15 ? g.co * 15 / (g.co + g.co2) : g.co;
    // The oil and the measuring cell warm up after switching on.
    g.oil = 90 - 30 * std::exp(-t / 400) + 0.3 * Drift(DriftOil, t, 90);
    g.cell = 40 - 15 * std::exp(-t / 200) + 0.1 * Drift(DriftCell, t, 60);
    g.cellPower = 20 + 60 * std::exp(-t / 200) + 0.5 * Drift(DriftPower, t, 11);
    g.pressure = 101.3 + 0.2 * Drift(DriftPressure, t, 300);
    return g;
}

QByteArray Instrument::ReadingText(int group, int item, const QDateTime& now) const
{
    if (group < 1 || group > 16 || item < 1) return {};
    const double t = Seconds(now);
    Gases g = LiveValues(t);
    if (now < zeroUntil_) {
        // Zero adjustment draws clean air through the cell.
        g.co = g.ch = g.co2 = g.nox = g.coCorrected = 0;
        g.o2 = 20.9;
        g.lambda = 0;
    }

    if (group <= 3) {
        const int k = group - 1;
        const double concentration[3] = {g.co, g.ch, g.co2};
        const double fall = Absorption * concentration[k] / FullScale[k];
        const double zero = ZeroAmplitude[k] + 0.004 * Drift(DriftZeroAmplitude + k, t, 120);
        switch (item) {
        case 1: return group == 2 ? WholeText(g.ch) : Text(concentration[k], group == 1 ? 3 : 2);
        case 2: return Text(fall, 4);
        case 3: return Text(zero * (1 - fall), 3);
        case 4: return Text(zero, 3);
        case 5: return Text(1.000 + 0.002 * Drift(DriftAmplitude + k, t, 150), 3);
        default: return item <= 22 ? QByteArray(Coefficients[k][item - 6]) : QByteArray("0");
        }
    }
    switch (group * 100 + item) {
    case 401: return Text(g.o2, 2);
    case 402: return Text(g.o2 * 0.01, 4);
    case 403: return Text(3.000 + 0.010 * Drift(DriftAmplitude + 3, t, 110), 3);
    case 404: return Text(3.020, 3);
    case 405: return Text(1.020, 3);
    case 501: return WholeText(g.n);
    case 502: return "4"; // four-stroke engine
    case 503: return "3"; // sensitivity of the speed pick-up
    case 601: return Text(g.oil, 1);
    case 602: return Text(g.lambda, 3);
    case 603: return FuelName(fuel_);
    case 604: return Text(12.6 + 0.1 * Drift(DriftVoltage, t, 45), 1);
    case 605: return "1385"; // temperature sensor at 100 °C
    case 606: return "1000"; // temperature sensor at 0 °C
    case 701: return WholeText(g.nox);
    case 702: return Text(g.nox / 4000 * 0.2, 4);
    case 703: return WholeText(850 + 5 * Drift(DriftAmplitude + 4, t, 95));
    case 704: return "870";
    case 705: return Text(1.000, 3);
    }
    switch (group) {
    case 8:
        return Text(3.080 + 0.010 * Drift(DriftAmplitude + 5, t, 130), 3); // reference amplitude
    case 9: return Text(3.120, 3);       // reference zero amplitude
    case 10: return Text(1.001, 3);      // amplitude correction
    case 11: return Text(g.pressure, 1); // kPa
    case 12: return Text(g.cell, 1);     // cell temperature, °C
    case 13: return "132";               // reference channel gain
    case 14: return Text(g.pressure, 1); // pressure input
    case 15: return Text(78.5 + 0.5 * Drift(DriftBrightness, t, 200), 1); // emitter, %
    case 16: return Text(g.coCorrected, 3);
    }
    return "0"; // items the instrument has but does not use
}

int16_t Instrument::PumpWord(const QDateTime& now) const
{
    if (now < zeroUntil_) return Zeroing;
    if (now < pumpUntil_) return PumpRunning;
    return Idle;
}

std::optional<Message> Instrument::Reading(const Message& request, const QDateTime& now) const
{
    const uint8_t group = request.Byte(0), item = request.Byte(1);
    const QByteArray text = ReadingText(group, item, now);
    if (text.isEmpty()) return std::nullopt;
    Message answer{request.object, request.method, 0, {}};
    // Groups above 7 have a single item; their text follows the group at once.
    answer.data = group > 7 ? DataWithText({group}, text) : DataWithText({group, item}, text);
    if (group == 6 && item == 3) answer.value = uint16_t(fuel_);
    return answer;
}

std::optional<Message> Instrument::SetFuel(const Message& request)
{
    if (request.Byte(0) != 6 || request.Byte(1) != 3) return std::nullopt;
    const int code = request.Byte(2) - '0';
    // An unknown code leaves the fuel as it is; the answer tells which one is in force.
    if (!FuelName(code).isEmpty()) fuel_ = code;
    return Message{request.object, request.method, uint16_t(fuel_),
                   DataWithText({6, 3}, FuelName(fuel_))};
}

Instrument::ClockFields Instrument::FieldsOf(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime h = t.time();
    return {h.second(), h.minute(), h.hour(), d.day(), d.month(), d.year() % 100};
}

void Instrument::ApplyClock(const ClockFields& f, const QDateTime& now)
{
    const QDate date(2000 + f.year, f.month, f.day);
    const QTime time(f.hour, f.minute, f.second);
    // A clock chip takes impossible dates too, but then shows nonsense; keep the old time instead.
    if (!date.isValid() || !time.isValid()) return;
    QDateTime set = now;
    set.setDate(date);
    set.setTime(time);
    // Setting the clock restarts its current second, as a clock chip does when its seconds are
    // written; the printer's time is now exactly the one set.
    printerOffsetMs_ = now.msecsTo(set);
}

std::optional<Message> Instrument::PrinterClock(const Message& request, const QDateTime& now)
{
    const uint8_t address = request.Byte(0), which = request.Byte(1);
    if (request.method == 7) {
        const QDateTime t = PrinterNow(now);
        const QString text = which == 1 ? t.toString(QStringLiteral("dd.MM.yy"))
                                        : t.toString(QStringLiteral("hh:mm:ss"));
        return Message{request.object, request.method, 0,
                       DataWithText({address, which}, text.toLatin1())};
    }
    if (request.method != 5) return std::nullopt;

    // A register write: register number, then its new value as decimal digits.
    QByteArray digits;
    for (size_t i = 2; i < request.data.size() && std::isdigit(request.data[i]); ++i)
        digits += char(request.data[i]);
    const int number = digits.toInt();
    if (!digits.isEmpty()) {
        if (which == 9) {
            // Control register: 64 stops the clock for setting, anything else lets it run again
            // from the fields written meanwhile.
            if (number == 64) {
                clockHeld_ = true;
                heldFields_ = FieldsOf(PrinterNow(now));
            } else if (clockHeld_) {
                clockHeld_ = false;
                ApplyClock(heldFields_, now);
            }
        } else if (which >= 3 && which <= 8 && (number & 0x0F) <= 9) {
            // The printer stores the number as it came into its clock chip, which counts in BCD:
            // 20 (0x14) is 14 hours.
            const int field = (number >> 4) * 10 + (number & 0x0F);
            ClockFields f = clockHeld_ ? heldFields_ : FieldsOf(PrinterNow(now));
            int* const registers[] = {&f.second, &f.minute, &f.hour, &f.day, &f.month, &f.year};
            *registers[which - 3] = field;
            if (clockHeld_)
                heldFields_ = f;
            else
                ApplyClock(f, now);
        }
    }
    return Message{request.object, request.method, 0, {address, which, 0}};
}

std::optional<Message> Instrument::PrinterHeader(const Message& request)
{
    const uint8_t position = request.Byte(0);
    uint8_t& entry = header_[position % HeaderSize];
    if (request.method == 2)
        entry = request.Byte(1);
    else if (request.method != 3)
        return std::nullopt;
    return Message{request.object, request.method, entry, {position, 0}};
}

std::optional<Message> Instrument::Answer(const Message& request, const QDateTime& now)
{
    const uint8_t d0 = request.Byte(0);
    switch (request.object) {
    case 5:
        if (request.method == 7 && d0 == 5) return Message{5, 7, 0, DataWithText({5}, identity_)};
        break;
    case 42:
        if (request.method == 7) return Reading(request, now);
        if (request.method == 5) return SetFuel(request);
        break;
    case 47:
        if (request.method == 26 && PumpWord(now) != Zeroing)
            pumpUntil_ = PumpWord(now) == PumpRunning ? now : now.addSecs(PumpSeconds);
        if (request.method == 18) {
            zeroUntil_ = now.addSecs(ZeroSeconds);
            pumpUntil_ = now; // the pump is off when the adjustment ends
        }
        return Message{request.object, request.method, uint16_t(PumpWord(now)), {255, 0}};
    case 7:
        if (request.method == 7) return Message{7, 7, 0, DataWithText({d0}, "0")};
        break;
    case 51:
        if (request.method == 7 && (d0 == 3 || d0 == 4)) {
            const Gases g = LiveValues(Seconds(now));
            return Message{51, 7, 0, DataWithText({d0}, Text(d0 == 3 ? g.cellPower : g.cell, 1))};
        }
        break;
    case 14: return PrinterClock(request, now);
    case 24: return PrinterHeader(request);
    }
    return std::nullopt;
}

} // namespace k7sim
