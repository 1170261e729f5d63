#pragma once
// The conversation with the analyser: one request per polling tick, every answer taken out of the
// line by the 10 ms receive tick and turned into the values the rest of the program reads.
// Other parts of the program never write to the port; they set the request variables here.

#include "link/ExchangeView.h"
#include "link/Pribor.h"
#include "link/ReadingsTable.h"

#include <QByteArray>
#include <QTimer>
#include <array>
#include <cstdint>

enum class Mechanism { Old = 0, New = 1 };

// Which list the "NEW" poll walks.
enum ExchangeModes { ModeReadings = 1, ModeSignals = 2, ModeCoefficients = 3, ModePrinter = 4 };
// One-shot commands for the next poll.
enum Commands { CommandNone = 0, CommandPump = 1, CommandZero = 2, CommandFuelType = 4 };
enum PumpStates { PumpIdle = 0, PumpRunning = 1, PumpZeroing = 2 };

struct PollPair {
    uint8_t Group, Item;
};

// The fixed polling lists, 1-based positions.
struct PollingLists {
    static const std::array<PollPair, 13> Readings;
    static const std::array<PollPair, 34> Signals;
    static const std::array<PollPair, 53> Coefficients;
    static int Count(int mode);
    static PollPair At(int mode, int position); // position 1..Count
};

// Reads the text of an answer from a data index: up to a 0 byte or index 63; every byte below
// 10 is turned into its digit in the frame itself, so later checks of the frame see the digits.
QByteArray ExtractText(TProtokol& frame, int start);

// Fuel name and colour of a fuel type code, pump and zero colours of a pump state.
StatusReflection ReflectionFor(int fuelType, int pumpState);

class ExchangeEngine {
public:
    static constexpr int PollInterval = 1000;     // a request repeats when no answer came
    static constexpr int IdleInterval = 100;      // nothing was due
    static constexpr int ReceiveInterval = 10;

    ExchangeEngine(TESystem& system, ExchangeView* view = nullptr);
    ~ExchangeEngine();
    ExchangeEngine(const ExchangeEngine&) = delete;
    ExchangeEngine& operator=(const ExchangeEngine&) = delete;

    // Request variables, set by the rest of the program.
    int32_t ExchangeMode = ModeReadings;
    int32_t PollPosition = 0;
    int32_t PendingCommand = CommandNone;
    int32_t NextFuelType = 0;
    bool IdentityRequested = true;
    std::array<bool, 35> SignalEnabled{}; // list 2 positions 1..34 (index 0 unused)
    int32_t LinkCounter = 0;
    int32_t PreviousKey[2] = {0, 0};
    Mechanism ExchangeMechanism = Mechanism::New;
    bool DebugLog = false;

    // Results of the answers.
    ReadingsTable Readings;
    int32_t FuelType = 0;
    int32_t PumpState = PumpIdle;
    int32_t PumpStateRaw = 0;
    QString CellPowerText = QStringLiteral("0");
    QString CellTemperatureText = QStringLiteral("0");
    bool CoefficientPassEnding = false;
    bool CoefficientsRead = false;

    // Printer exchange (mode 4).
    int32_t PrinterTask = 0;
    int32_t PrinterAddress = 9;
    std::array<uint8_t, 12> ClockDigits{};
    QString PrinterDateText = QStringLiteral("     ");
    QString PrinterTimeText = QStringLiteral("     ");
    std::array<int32_t, 64> PrinterHeader{};
    bool PrinterHeaderRead = false;

    QTimer Timer1; // polling tick
    QTimer Timer2; // receive tick

    // Arms the polling tick at 1 ms so the first request goes out at once, and the receive tick.
    // Besides the tick, an answer is taken the moment its bytes arrive on the model's port,
    // instead of waiting up to 10 ms for the next receive tick.
    void Start();
    // Starts the receive tick again after it stopped on a full ring ("Связь" does this), with the
    // jammed ring emptied; harmless while the tick runs.
    void RestartReceive();

    void Timer1Timer();
    void Timer2Timer();

    // One poll of the "NEW" mechanism; true when a request was sent or composed.
    bool PollNew();
    // Result codes of the receive step.
    enum ReceiveCode { ReceiveOk = 0, RingFull = 1, ErrorAnswer = 2, MethodResult = 3, UnknownObject = 4 };
    bool ReceiveStep(int& code);
    // The "NEW" handling of the frame in the receive frame.
    void HandleAnswer();

    void SetView(ExchangeView* view) { view_ = view ? view : &silent_; }
    void SetOldMechanism(OldMechanism* old) { old_ = old; }
    TESystem& System() { return system_; }
    int LastMethod() const { return lastMethod_; }

private:
    void ComposeListRequest(TProtokol& send);
    void ComposePrinterRequest(TProtokol& send);
    void HandlePrinterAnswer(TProtokol& frame, int d0, int d1);
    void HandleValues(TProtokol& frame, int d0, int& d1);
    bool Send();
    void HookPort();

    TESystem& system_;
    ExchangeView silent_;
    ExchangeView* view_;
    OldMechanism* old_ = nullptr;
    int lastMethod_ = -1;
    bool ringJammed_ = false;
    bool inTick_ = false; // ticks never overlap, also when the port reports data inside one
};
