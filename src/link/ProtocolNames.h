#pragma once
// The numbers of the analyser's line protocol, each named once. The program and the simulator
// both take them from here, so what one sends and the other understands cannot drift apart.
// The frame around them (start bytes, length byte, checksum) is TProtokol's.
//
// A request names an object and a method, carries a value word and data bytes, and its data end
// with Data::End. The values object is addressed by (group, item) in the first two data bytes;
// its answers echo them and carry the value as a short text.

#include <cstdint>

namespace Line {

// The address byte, second in a frame.
namespace Address {
inline constexpr uint8_t Analyser = 0x00; // carried by the analyser's answers and our requests
inline constexpr uint8_t Other = 0xFF;    // the only other address a receiver accepts
} // namespace Address

// Objects of the analyser.
namespace Object {
inline constexpr uint8_t Identity = 5;       // type and serial number
inline constexpr uint8_t Status = 7;         // the analyser's status
inline constexpr uint8_t Printer = 14;       // the built-in printer's clock: date, time, registers
inline constexpr uint8_t PrinterHeader = 24; // the printer's header, one character per request
inline constexpr uint8_t Values = 42;        // readings, signals and coefficients by (group, item)
inline constexpr uint8_t Pump = 47;          // pump and zero adjustment; answers the pump state
inline constexpr uint8_t Thermostat = 51;    // the measuring cell's heater
} // namespace Object

// Methods, the byte after the object.
namespace Method {
inline constexpr uint8_t PumpState = 0;   // asks the pump object for its state, changing nothing
inline constexpr uint8_t HeaderWrite = 2; // stores one character of the printer header
inline constexpr uint8_t HeaderRead = 3;  // reads one character of the printer header
inline constexpr uint8_t Write = 5;       // sets a value or a printer clock register
inline constexpr uint8_t Read = 7;        // reads a value; answers to it keep the polling fast
inline constexpr uint8_t Zero = 18;       // starts a zero adjustment
inline constexpr uint8_t PumpToggle = 26; // switches the pump on, or off when it runs
} // namespace Method

// Data bytes with a fixed meaning, and where texts begin.
namespace Data {
inline constexpr uint8_t End = 255;           // closes the data of every request
inline constexpr uint8_t TextEnd = 0;         // closes a text
inline constexpr uint8_t NoItem = 0;          // the item byte of a request that names no item
inline constexpr uint8_t IdentityKey = 5;     // first byte of the identity request and its answer
inline constexpr uint8_t StatusKey = 2;       // first byte of the status request
inline constexpr uint8_t PumpAnswerKey = 255; // first byte of every answer of the pump object
inline constexpr int TextAfterKey = 1;  // a text after one key byte (identity, single-item groups)
inline constexpr int TextAfterItem = 2; // a text after group and item
} // namespace Data

// The value word of the pump object's answers, and of the program's requests for it.
namespace Pump {
inline constexpr int16_t Running = -1;      // the pump draws gas
inline constexpr int16_t Zeroing = 4;       // a zero adjustment runs
inline constexpr int16_t Idle = 0;          // neither
inline constexpr uint16_t FirstQuery = 65;  // value word of the first state request of a cycle
inline constexpr uint16_t SecondQuery = 69; // value word of the second one
} // namespace Pump

// Groups of the values object.
namespace Group {
inline constexpr uint8_t First = 1;                // lowest group number
inline constexpr uint8_t CO = 1;                   // carbon monoxide channel
inline constexpr uint8_t CH = 2;                   // hydrocarbons channel
inline constexpr uint8_t CO2 = 3;                  // carbon dioxide channel
inline constexpr uint8_t O2 = 4;                   // oxygen channel
inline constexpr uint8_t EngineSpeed = 5;          // engine speed and its pick-up
inline constexpr uint8_t Engine = 6;               // oil temperature, lambda, fuel, sensor input
inline constexpr uint8_t NOx = 7;                  // nitrogen oxides channel
inline constexpr uint8_t LastWithItems = 7;        // groups above hold a single item each
inline constexpr uint8_t ReferenceAmplitude = 8;   // reference channel's signal amplitude
inline constexpr uint8_t ReferenceZero = 9;        // reference channel's zero amplitude
inline constexpr uint8_t AmplitudeCorrection = 10; // correction of the reference amplitude
inline constexpr uint8_t Pressure = 11;            // ambient pressure, kPa
inline constexpr uint8_t CellTemperature = 12;     // the measuring cell's temperature
inline constexpr uint8_t ReferenceGain = 13;       // automatic gain of the reference channel
inline constexpr uint8_t PressureInput = 14;       // the pressure sensor's input
inline constexpr uint8_t EmitterBrightness = 15;   // the infrared emitter's brightness, %
inline constexpr uint8_t COCorrected = 16;         // CO corrected for a diluted sample
inline constexpr uint8_t Last = 16;                // highest group number
} // namespace Group

// Items within a group. Numbers repeat across groups; each name says which groups it is for.
namespace Item {
inline constexpr uint8_t First = 1;  // lowest item number
inline constexpr uint8_t Single = 1; // the one item of a group above Group::LastWithItems
// Gas channels (CO, CH, CO2, O2, NOx).
inline constexpr uint8_t Reading = 1;         // the concentration
inline constexpr uint8_t Detector = 2;        // the detector reading (ППИ)
inline constexpr uint8_t SignalAmplitude = 3; // amplitude of the signal
inline constexpr uint8_t ZeroAmplitude = 4;   // amplitude at zero
inline constexpr uint8_t Gain = 5;            // amplitude correction (Gn)
// Calibration of the CO, CH and CO2 channels.
inline constexpr uint8_t FirstCoefficient = 6; // gain coefficient, the first calibration item
inline constexpr uint8_t LastCoefficient = 19; // automatic gain, the last a coefficient pass reads
inline constexpr uint8_t LastCalibration = 22; // temperature coefficient, the last there is
// Group EngineSpeed.
inline constexpr uint8_t Speed = 1;       // engine speed n, rpm
inline constexpr uint8_t Strokes = 2;     // strokes of the engine
inline constexpr uint8_t Sensitivity = 3; // sensitivity of the speed pick-up
// Group Engine.
inline constexpr uint8_t OilTemperature = 1; // oil temperature, °C
inline constexpr uint8_t Lambda = 2;         // lambda
inline constexpr uint8_t Fuel = 3;           // fuel name as text, fuel code in the value word
inline constexpr uint8_t InputVoltage = 4;   // voltage at the sensor input
inline constexpr uint8_t Sensor100 = 5;      // temperature sensor at 100 °C
inline constexpr uint8_t Sensor0 = 6;        // temperature sensor at 0 °C
// Answers are stored up to this item.
inline constexpr uint8_t LastStored = 20;
} // namespace Item

// A quantity's place in the values object.
struct ValueKey {
    uint8_t Group, Item;
    bool operator==(const ValueKey&) const = default;
};

// The quantities the program reads by name.
namespace Key {
inline constexpr ValueKey CO{Group::CO, Item::Reading};
inline constexpr ValueKey CH{Group::CH, Item::Reading};
inline constexpr ValueKey CO2{Group::CO2, Item::Reading};
inline constexpr ValueKey O2{Group::O2, Item::Reading};
inline constexpr ValueKey NOx{Group::NOx, Item::Reading};
inline constexpr ValueKey Speed{Group::EngineSpeed, Item::Speed};
inline constexpr ValueKey Strokes{Group::EngineSpeed, Item::Strokes};
inline constexpr ValueKey Sensitivity{Group::EngineSpeed, Item::Sensitivity};
inline constexpr ValueKey OilTemperature{Group::Engine, Item::OilTemperature};
inline constexpr ValueKey Lambda{Group::Engine, Item::Lambda};
inline constexpr ValueKey Fuel{Group::Engine, Item::Fuel};
inline constexpr ValueKey COCorrected{Group::COCorrected, Item::Single};
inline constexpr ValueKey CellTemperature{Group::CellTemperature, Item::Single};
inline constexpr ValueKey Pressure{Group::Pressure, Item::Single};
inline constexpr ValueKey ReferenceGain{Group::ReferenceGain, Item::Single};
} // namespace Key

// Fuel codes: the value word of a fuel answer; a fuel write sends the code as a digit.
namespace Fuel {
inline constexpr int Petrol = 0;
inline constexpr int Propane = 1;
inline constexpr int NaturalGas = 2; // the highest code
} // namespace Fuel

// First data byte of the thermostat's requests and answers.
namespace Thermostat {
inline constexpr uint8_t Power = 3;       // the heater's power
inline constexpr uint8_t Temperature = 4; // the cell's temperature
} // namespace Thermostat

// The printer's clock (object Printer) and header (object PrinterHeader).
namespace Printer {
inline constexpr uint8_t AddressOld = 7;        // the printer's address on older analysers
inline constexpr uint8_t Address = 9;           // the printer's address otherwise
inline constexpr uint8_t Date = 1;              // second byte of a clock read: "dd.mm.yy"
inline constexpr uint8_t Time = 2;              // second byte of a clock read: "hh:mm:ss"
inline constexpr uint8_t ClockWriteAddress = 7; // first byte of every clock register write
// Clock registers from here on: second, minute, hour, day, month, year (BCD).
inline constexpr uint8_t FirstClockField = 3;
inline constexpr int ClockFields = 6;      // registers of the clock's fields
inline constexpr uint8_t ClockControl = 9; // the clock's control register
inline constexpr int ClockHold = 64;       // control value: stop the clock while its fields are set
inline constexpr int ClockRelease = 192;   // control value: run again from the fields set
inline constexpr int ClockPlain = 0;       // control value written when the release went unanswered
inline constexpr int HeaderSize = 64;      // characters of the header; the last one is always 0
} // namespace Printer

// The fixed polling lists of the values object: sizes and the positions that ask something else.
namespace Polling {
inline constexpr int ReadingsCount = 13;     // positions of the readings list (mode 1)
inline constexpr int SignalsCount = 34;      // positions of the signals list (mode 2)
inline constexpr int CoefficientsCount = 53; // positions of the coefficient pass (mode 3)
inline constexpr int FirstPumpQuery = 1;     // readings: the pump object with Pump::FirstQuery
inline constexpr int SecondPumpQuery = 2;    // readings: the pump object with Pump::SecondQuery
inline constexpr int StatusQuery = 13;       // readings: the status object
inline constexpr int ChannelSignals = 4;     // signals: positions per gas column of the grid
inline constexpr int FirstExtraSignal = 25;  // signals: 25..30 fill the grid's rows 5..10
inline constexpr int FuelSignals[] = {13, 31, 32}; // signals: sensitivity, fuel, strokes
inline constexpr int ThermostatPower = 33;         // signals: the thermostat object from here on
inline constexpr int ThermostatTemperature = 34;   // signals: the thermostat's temperature
} // namespace Polling

// The self-describing exchange ("OLD"): the instrument tells its objects, variables and methods
// through methods of the system object and of each object, and executes any method with typed
// parameters.
namespace Discovery {
inline constexpr uint8_t System = Object::Identity;     // the object the search asks
inline constexpr uint8_t SystemKey = Data::IdentityKey; // first data byte of the search and answer
inline constexpr uint8_t ErrorAnswer = 0;               // method of an answer refusing a request
inline constexpr uint8_t ReadVariable = Method::Read;   // a variable's value, by its numbers
inline constexpr uint8_t WriteVariable = Method::Write; // what a click on a variable prepares
inline constexpr uint8_t ObjectAt = 12;                 // system: the object at an index
inline constexpr uint8_t VariableAt = 13;               // object: the variable at a path
inline constexpr uint8_t MethodName = 14;               // system: the name of a method number
inline constexpr uint8_t MethodAt = 15;                 // object: a method with its parameters
inline constexpr uint8_t Composite = 10;                // variable type holding sub-variables
inline constexpr int VariableRequestLength = 24;        // data bytes of a variable request
inline constexpr int MethodRequestLength = 24;          // data bytes of a method request
inline constexpr int MethodNameRequestLength = 25;      // data bytes of a method name request
inline constexpr int MethodNameEnd = 23;                // last data index of a method name
inline constexpr int ParameterTriplesEnd = 24;          // last data index of a method's parameters
// The program's answer to a search request addressed to it.
inline constexpr uint16_t SearchReplyValue = 255;
inline constexpr uint8_t SearchReply[] = {SystemKey, 207, 202, Data::TextEnd, Data::End};
} // namespace Discovery

// Parameter types of a method: how "Выполнить" sends a value.
namespace Parameter {
inline constexpr uint8_t Byte = 1;    // one byte
inline constexpr uint8_t Word = 2;    // two bytes, low first
inline constexpr uint8_t WordToo = 3; // sent as a word too
inline constexpr uint8_t Long = 4;    // four bytes, low first
inline constexpr uint8_t Text = 6;    // the characters and a 0
inline constexpr uint8_t Unsent = 7;  // a call that has one is never sent
} // namespace Parameter

// Serial ports by number, COM1 ... COM64.
namespace Ports {
inline constexpr int Polled = 8;        // ports a polled search may mark: COM1 ... COM8
inline constexpr int Max = 64;          // ports a search of all ports walks
inline constexpr int AllAttempts = 128; // openings a search of all ports tries: every port twice
} // namespace Ports

} // namespace Line
