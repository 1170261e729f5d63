#include "Instrument.h"

#include "common/Text1251.h"
#include "link/Protokol.h"

#include <cctype>
#include <cmath>
#include <numbers>
#include <random>

namespace k7sim {

using namespace Line;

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

QByteArray WholeText(double value)
{
    return Text(std::round(value), 0);
}

// Message data: the leading bytes, the text, and the 0 that ends it.
std::vector<uint8_t> DataWithText(std::initializer_list<uint8_t> lead, const QByteArray& text)
{
    std::vector<uint8_t> data(lead);
    data.insert(data.end(), text.begin(), text.end());
    data.push_back(0);
    return data;
}

// Smooth step from 0 to 1 over x in 0..1.
double Ramp(double x)
{
    return 0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(x, 0.0, 1.0));
}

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

// Calibration data of the CO, CH and CO2 channels, items FirstCoefficient to LastCalibration:
// gain coefficient, the reference gases 1..3 and the one the channel was adjusted with, the
// detector readings (ППИ) of the reference gases, CO2 correction of the detector reading,
// linearisation coefficients 1..3, CO2 cross-sensitivity, automatic gain (АРУ), pressure and
// temperature at calibration, temperature coefficient.
const char* const Coefficients[3][Item::LastCalibration - Item::FirstCoefficient + 1] = {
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

// One case label per (group, item).
constexpr int At(uint8_t group, uint8_t item)
{
    return group * 100 + item;
}

} // namespace

struct Instrument::Gases {
    double n, co, ch, co2, o2, lambda, nox, coCorrected, oil, cell, cellPower, pressure;
};

Instrument::Instrument(uint32_t seed, const QDateTime& start, QByteArray identity,
                       Description description)
    : start_(start), identity_(std::move(identity)), pumpUntil_(start), zeroUntil_(start),
      description_(std::move(description)), described_(description_)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
    for (double& phase : phases_)
        phase = angle(random);

    // The header the printer leaves the factory with: lines ended by 0, blanks up to entry 62,
    // entry 63 always 0.
    header_.fill(' ');
    size_t at = 0;
    for (const char* line : {"ООО", "ОМБРИКС ", "производит  ", "\"ЗОРГАЛ\""}) {
        for (char c : Text1251::Encode(QString::fromUtf8(line)))
            header_[at++] = uint8_t(c);
        header_[at++] = 0;
    }
    header_[HeaderSize - 1] = 0;
}

QByteArray Instrument::DefaultIdentity()
{
    return Text1251::Encode(u"К-72 №001234");
}

QByteArray Instrument::FuelName(int code)
{
    static const char16_t* const names[] = {u"БЕНЗ", u"ПРОП", u"П.ГАЗ"};
    return code >= Fuel::Petrol && code <= Fuel::NaturalGas ? Text1251::Encode(names[code])
                                                            : QByteArray();
}

double Instrument::Seconds(const QDateTime& now) const
{
    return start_.msecsTo(now) / 1000.0;
}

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
    if (group < Group::First || group > Group::Last || item < Item::First) return {};
    const double t = Seconds(now);
    Gases g = LiveValues(t);
    if (now < zeroUntil_) {
        // Zero adjustment draws clean air through the cell.
        g.co = g.ch = g.co2 = g.nox = g.coCorrected = 0;
        g.o2 = 20.9;
        g.lambda = 0;
    }

    if (group <= Group::CO2) {
        const int k = group - Group::CO;
        const double concentration[3] = {g.co, g.ch, g.co2};
        const double fall = Absorption * concentration[k] / FullScale[k];
        const double zero = ZeroAmplitude[k] + 0.004 * Drift(DriftZeroAmplitude + k, t, 120);
        switch (item) {
        case Item::Reading:
            return group == Group::CH ? WholeText(g.ch)
                                      : Text(concentration[k], group == Group::CO ? 3 : 2);
        case Item::Detector:
            return Text(fall, 4);
        case Item::SignalAmplitude:
            return Text(zero * (1 - fall), 3);
        case Item::ZeroAmplitude:
            return Text(zero, 3);
        case Item::Gain:
            return Text(1.000 + 0.002 * Drift(DriftAmplitude + k, t, 150), 3);
        default:
            return item <= Item::LastCalibration
                       ? QByteArray(Coefficients[k][item - Item::FirstCoefficient])
                       : QByteArray("0");
        }
    }
    switch (At(group, item)) {
    case At(Group::O2, Item::Reading):
        return Text(g.o2, 2);
    case At(Group::O2, Item::Detector):
        return Text(g.o2 * 0.01, 4);
    case At(Group::O2, Item::SignalAmplitude):
        return Text(3.000 + 0.010 * Drift(DriftAmplitude + 3, t, 110), 3);
    case At(Group::O2, Item::ZeroAmplitude):
        return Text(3.020, 3);
    case At(Group::O2, Item::Gain):
        return Text(1.020, 3);
    case At(Group::EngineSpeed, Item::Speed):
        return WholeText(g.n);
    case At(Group::EngineSpeed, Item::Strokes):
        return "4"; // four-stroke engine
    case At(Group::EngineSpeed, Item::Sensitivity):
        return "3";
    case At(Group::Engine, Item::OilTemperature):
        return Text(g.oil, 1);
    case At(Group::Engine, Item::Lambda):
        return Text(g.lambda, 3);
    case At(Group::Engine, Item::Fuel):
        return FuelName(fuel_);
    case At(Group::Engine, Item::InputVoltage):
        return Text(12.6 + 0.1 * Drift(DriftVoltage, t, 45), 1);
    case At(Group::Engine, Item::Sensor100):
        return "1385";
    case At(Group::Engine, Item::Sensor0):
        return "1000";
    case At(Group::NOx, Item::Reading):
        return WholeText(g.nox);
    case At(Group::NOx, Item::Detector):
        return Text(g.nox / 4000 * 0.2, 4);
    case At(Group::NOx, Item::SignalAmplitude):
        return WholeText(850 + 5 * Drift(DriftAmplitude + 4, t, 95));
    case At(Group::NOx, Item::ZeroAmplitude):
        return "870";
    case At(Group::NOx, Item::Gain):
        return Text(1.000, 3);
    }
    switch (group) {
    case Group::ReferenceAmplitude:
        return Text(3.080 + 0.010 * Drift(DriftAmplitude + 5, t, 130), 3);
    case Group::ReferenceZero:
        return Text(3.120, 3);
    case Group::AmplitudeCorrection:
        return Text(1.001, 3);
    case Group::Pressure:
        return Text(g.pressure, 1); // kPa
    case Group::CellTemperature:
        return Text(g.cell, 1); // °C
    case Group::ReferenceGain:
        return "132";
    case Group::PressureInput:
        return Text(g.pressure, 1);
    case Group::EmitterBrightness:
        return Text(78.5 + 0.5 * Drift(DriftBrightness, t, 200), 1);
    case Group::COCorrected:
        return Text(g.coCorrected, 3);
    }
    return "0"; // items the instrument has but does not use
}

int16_t Instrument::PumpWord(const QDateTime& now) const
{
    if (now < zeroUntil_) return Pump::Zeroing;
    if (now < pumpUntil_) return Pump::Running;
    return Pump::Idle;
}

std::optional<Message> Instrument::Reading(const Message& request, const QDateTime& now) const
{
    const uint8_t group = request.Byte(0), item = request.Byte(1);
    const QByteArray text = ReadingText(group, item, now);
    if (text.isEmpty()) return std::nullopt;
    Message answer{request.object, request.method, 0, {}};
    // Single-item groups: their text follows the group at once.
    answer.data = group > Group::LastWithItems ? DataWithText({group}, text)
                                               : DataWithText({group, item}, text);
    if (ValueKey{group, item} == Key::Fuel) answer.value = uint16_t(fuel_);
    return answer;
}

std::optional<Message> Instrument::SetFuel(const Message& request)
{
    if (ValueKey{request.Byte(0), request.Byte(1)} != Key::Fuel) return std::nullopt;
    const int code = request.Byte(2) - '0';
    // An unknown code leaves the fuel as it is; the answer tells which one is in force.
    if (!FuelName(code).isEmpty()) fuel_ = code;
    return Message{request.object, request.method, uint16_t(fuel_),
                   DataWithText({Key::Fuel.Group, Key::Fuel.Item}, FuelName(fuel_))};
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
    if (request.method == Method::Read) {
        const QDateTime t = PrinterNow(now);
        const QString text = which == Printer::Date ? t.toString(QStringLiteral("dd.MM.yy"))
                                                    : t.toString(QStringLiteral("hh:mm:ss"));
        return Message{request.object, request.method, 0,
                       DataWithText({address, which}, text.toLatin1())};
    }
    if (request.method != Method::Write) return std::nullopt;

    // A register write: register number, then its new value as decimal digits.
    QByteArray digits;
    for (size_t i = 2; i < request.data.size() && std::isdigit(request.data[i]); ++i)
        digits += char(request.data[i]);
    const int number = digits.toInt();
    if (!digits.isEmpty()) {
        if (which == Printer::ClockControl) {
            // Holding stops the clock for setting; any other value lets it run again from the
            // fields written meanwhile.
            if (number == Printer::ClockHold) {
                clockHeld_ = true;
                heldFields_ = FieldsOf(PrinterNow(now));
            } else if (clockHeld_) {
                clockHeld_ = false;
                ApplyClock(heldFields_, now);
            }
        } else if (which >= Printer::FirstClockField &&
                   which < Printer::FirstClockField + Printer::ClockFields &&
                   (number & 0x0F) <= 9) {
            // The printer stores the number as it came into its clock chip, which counts in BCD:
            // 20 (0x14) is 14 hours.
            const int field = (number >> 4) * 10 + (number & 0x0F);
            ClockFields f = clockHeld_ ? heldFields_ : FieldsOf(PrinterNow(now));
            int* const registers[] = {&f.second, &f.minute, &f.hour, &f.day, &f.month, &f.year};
            *registers[which - Printer::FirstClockField] = field;
            if (clockHeld_)
                heldFields_ = f;
            else
                ApplyClock(f, now);
        }
    }
    return Message{request.object, request.method, 0, {address, which, Data::TextEnd}};
}

std::optional<Message> Instrument::PrinterHeader(const Message& request)
{
    const uint8_t position = request.Byte(0);
    uint8_t& entry = header_[position % HeaderSize];
    if (request.method == Method::HeaderWrite)
        entry = request.Byte(1);
    else if (request.method != Method::HeaderRead)
        return std::nullopt;
    return Message{request.object, request.method, entry, {position, Data::TextEnd}};
}

namespace {

// The data of a request without the End that closes them.
std::vector<uint8_t> Parameters(const Message& request)
{
    std::vector<uint8_t> data = request.data;
    if (!data.empty() && data.back() == Data::End) data.pop_back();
    return data;
}

Message Refusal(const Message& request)
{
    return Message{request.object, Discovery::ErrorAnswer, 0, {request.method, Data::TextEnd}};
}

void AppendText(std::vector<uint8_t>& data, const QByteArray& text, size_t limit)
{
    for (qsizetype i = 0; i < text.size() && data.size() < limit; ++i)
        data.push_back(static_cast<uint8_t>(text[i]));
    data.push_back(Data::TextEnd);
}

// The variable a write addresses: list positions, one per level while composite; `used` tells
// how many bytes they took.
DescribedVariable* ByPosition(std::vector<DescribedVariable>& list,
                              const std::vector<uint8_t>& data, size_t& used)
{
    used = 0;
    std::vector<DescribedVariable>* level = &list;
    while (used < data.size() && data[used] < level->size()) {
        DescribedVariable* v = &(*level)[data[used++]];
        if (!v->Composite()) return v;
        level = &v->children;
    }
    return nullptr;
}

} // namespace

QByteArray Instrument::VariableText(uint8_t object, const std::vector<uint8_t>& path,
                                    const DescribedVariable& variable, const QDateTime& now) const
{
    if (object == Object::Pump && path.size() == 1) return QByteArray::number(PumpWord(now));
    if (object == Object::Thermostat && path.size() == 1 &&
        (path[0] == Thermostat::Power || path[0] == Thermostat::Temperature)) {
        const Gases g = LiveValues(Seconds(now));
        return Text(path[0] == Thermostat::Power ? g.cellPower : g.cell, 1);
    }
    return Text1251::Encode(variable.value);
}

std::optional<Message> Instrument::SelfDescription(const Message& request, const QDateTime& now)
{
    const uint8_t d0 = request.Byte(0);
    const size_t limit = TProtokol::MaxData - 1; // room for the text's 0
    if (request.object == Discovery::System && request.method == Discovery::ObjectAt) {
        Message answer{request.object, request.method, 0, {d0, 0}};
        if (d0 < description_.objects.size()) {
            const DescribedObject& o = description_.objects[d0];
            answer.value = o.number;
            AppendText(answer.data, Text1251::Encode(o.name), limit);
        } else {
            answer.data.push_back(Data::TextEnd);
        }
        return answer;
    }
    if (request.object == Discovery::System && request.method == Discovery::MethodName) {
        Message answer{request.object, request.method, 0, {d0}};
        if (d0 < description_.methodNames.size()) {
            answer.value = uint16_t(d0 + 1);
            AppendText(answer.data, Text1251::Encode(description_.methodNames[d0]),
                       Discovery::MethodNameEnd);
        } else {
            answer.data.push_back(Data::TextEnd);
        }
        return answer;
    }

    DescribedObject* o = description_.Find(request.object);
    if (!o) return std::nullopt;
    const std::vector<uint8_t> path = Parameters(request);
    int used = 0;
    switch (request.method) {
    case Discovery::VariableAt: {
        const DescribedVariable* v = description_.At(request.object, path, used);
        if (!v) return Message{request.object, request.method, 0, {d0, Data::TextEnd}};
        Message answer{
            request.object, request.method, v->type, {path.begin(), path.begin() + used}};
        if (v->Composite()) answer.data.push_back(0); // the first number of its own list
        AppendText(answer.data, Text1251::Encode(v->name), limit);
        return answer;
    }
    case Discovery::MethodAt: {
        Message answer{request.object, request.method, 0, {d0}};
        if (d0 >= 1 && d0 <= o->methods.size()) {
            const DescribedMethod& m = o->methods[d0 - 1];
            answer.value = m.number;
            for (const DescribedParameter& p : m.parameters) {
                // Two name bytes; a shorter name ends with a 0.
                const QByteArray name = Text1251::Encode(p.name).leftJustified(2, '\0', true);
                answer.data.insert(answer.data.end(), {uint8_t(name[0]), uint8_t(name[1]), p.type});
            }
        }
        answer.data.push_back(Data::TextEnd);
        return answer;
    }
    case Discovery::ReadVariable: {
        // The values object's groups are read as the readings are, value word and all.
        if (request.object == Object::Values && d0 >= Group::First) return std::nullopt;
        const DescribedVariable* v = description_.At(request.object, path, used);
        if (!v || v->Composite()) return std::nullopt;
        const std::vector<uint8_t> at(path.begin(), path.begin() + used);
        Message answer{request.object, request.method, 0, at};
        AppendText(answer.data, VariableText(request.object, at, *v, now), limit);
        return answer;
    }
    }
    for (const DescribedMethod& m : o->methods)
        if ((m.number & 0xFF) == request.method) return Execute(request, m);
    return std::nullopt;
}

std::optional<Message> Instrument::Execute(const Message& request, const DescribedMethod& method)
{
    const std::vector<uint8_t> p = Parameters(request);
    const auto byte = [&](size_t i) { return i < p.size() ? int(p[i]) : 0; };
    const auto word = [&](size_t i) { return byte(i) + 256 * byte(i + 1); };
    Message answer{request.object, request.method, 0, p};
    switch (method.number) {
    case Discovery::WriteVariable: {
        DescribedObject* o = description_.Find(request.object);
        size_t used = 0;
        DescribedVariable* v = ByPosition(o->variables, p, used);
        if (!v) return Refusal(request);
        QByteArray text;
        for (size_t i = used; i < p.size() && p[i] != 0; ++i)
            text += char(p[i]);
        v->value = Text1251::Decode(text);
        return answer;
    }
    case Described::Check:
        answer.value = uint16_t(byte(0) + word(1));
        return answer;
    case Described::Sum: {
        const uint32_t c = uint32_t(byte(3)) | uint32_t(byte(4)) << 8 | uint32_t(byte(5)) << 16 |
                           uint32_t(byte(6)) << 24;
        answer.value = uint16_t(byte(0) + word(1) + c);
        return answer;
    }
    case Described::Divide:
        if (word(2) == 0) return Refusal(request);
        answer.value = uint16_t(word(0) / word(2));
        return answer;
    case Described::Reset:
        description_ = described_;
        answer.data.clear();
        return answer;
    case Method::PumpToggle:
    case Method::Zero:
        return std::nullopt; // the pump's own methods, as the readings screens use them
    default:
        return Refusal(request); // described but not something it can do (a type-7 call ...)
    }
}

std::optional<Message> Instrument::Answer(const Message& request, const QDateTime& now)
{
    if (std::optional<Message> described = SelfDescription(request, now)) return described;
    const uint8_t d0 = request.Byte(0);
    switch (request.object) {
    case Object::Identity:
        if (request.method == Method::Read && d0 == Data::IdentityKey)
            return Message{Object::Identity, Method::Read, 0,
                           DataWithText({Data::IdentityKey}, identity_)};
        break;
    case Object::Values:
        if (request.method == Method::Read) return Reading(request, now);
        if (request.method == Method::Write) return SetFuel(request);
        break;
    case Object::Pump:
        if (request.method == Method::PumpToggle && PumpWord(now) != Pump::Zeroing)
            pumpUntil_ = PumpWord(now) == Pump::Running ? now : now.addSecs(PumpSeconds);
        if (request.method == Method::Zero) {
            zeroUntil_ = now.addSecs(ZeroSeconds);
            pumpUntil_ = now; // the pump is off when the adjustment ends
        }
        return Message{request.object,
                       request.method,
                       uint16_t(PumpWord(now)),
                       {Data::PumpAnswerKey, Data::TextEnd}};
    case Object::Status:
        if (request.method == Method::Read)
            return Message{Object::Status, Method::Read, 0, DataWithText({d0}, "0")};
        break;
    case Object::Thermostat:
        if (request.method == Method::Read &&
            (d0 == Thermostat::Power || d0 == Thermostat::Temperature)) {
            const Gases g = LiveValues(Seconds(now));
            const double value = d0 == Thermostat::Power ? g.cellPower : g.cell;
            return Message{Object::Thermostat, Method::Read, 0, DataWithText({d0}, Text(value, 1))};
        }
        break;
    case Object::Printer:
        return PrinterClock(request, now);
    case Object::PrinterHeader:
        return PrinterHeader(request);
    }
    return std::nullopt;
}

} // namespace k7sim
