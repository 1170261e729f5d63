#pragma once
// The conversation with the analyser: one request per polling tick, every answer taken out of the
// line as its bytes arrive and turned into the values the rest of the program reads. An
// answer that arrives damaged does not cost the polling second: once the line has gone quiet
// after it, the next request goes out.
// Other parts of the program never write to the port. They ask through the engine's calls (a
// command, a mode, a printer job, pause and resume) and read its state; results that need a
// reaction come out as the engine's signals. Above src/link the program reaches all of this
// through the link's facade (AnalyserLink), never the engine itself.

#include "link/ExchangeEvents.h"
#include "link/Pribor.h"
#include "link/ProtocolNames.h"
#include "link/ReadingsTable.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

enum class Mechanism { Old = 0, New = 1 };

// Which list the "NEW" poll walks.
enum class PollMode : int32_t { Readings = 1, Signals = 2, Coefficients = 3, Printer = 4 };
// One-shot commands for the next poll.
enum class InstrumentCommand : int32_t { None = 0, Pump = 1, Zero = 2, FuelType = 4 };
enum class PumpStatus : int32_t { Idle = 0, Running = 1, Zeroing = 2 };

using PollPair = Line::ValueKey;

// The fixed polling lists, 1-based positions.
struct PollingLists {
    static const std::array<PollPair, Line::Polling::ReadingsCount> Readings;
    static const std::array<PollPair, Line::Polling::SignalsCount> Signals;
    static const std::array<PollPair, Line::Polling::CoefficientsCount> Coefficients;
    static int Count(PollMode mode);
    static PollPair At(PollMode mode, int position); // position 1..Count
};

// Reads the text of an answer from a data index: up to a 0 byte or index 63; every byte below
// 10 is turned into its digit in the frame itself, so later checks of the frame see the digits.
QByteArray ExtractText(TProtokol& frame, int start);

// Everything the conversation knows. Others read it through `ExchangeEngine::State()`; only the
// engine writes it.
struct ExchangeState {
    // What to ask for.
    PollMode ExchangeMode = PollMode::Readings;
    int32_t PollPosition = 0;
    InstrumentCommand PendingCommand = InstrumentCommand::None;
    int32_t NextFuelType = 0;
    bool IdentityRequested = true;
    std::array<bool, Line::Polling::SignalsCount + 1> SignalEnabled{}; // index 0 unused
    int32_t PreviousKey[2] = {0, 0};
    Mechanism ExchangeMechanism = Mechanism::New;
    bool DebugLog = false;

    // What the answers said.
    // Good answers that carried a value: with "NEW" those of a new (group, item) key that brought
    // a reading, a signal, a coefficient or the printer's, with "OLD" every good answer. Never
    // reset, so each reader keeps its own last count and sees whether answers came since it
    // looked.
    uint64_t Answers = 0;
    // Answers heard but not accepted (damaged, cut short, an error reply), each followed by the
    // next request as soon as the line went quiet; never reset.
    uint64_t RejectedAnswers = 0;
    // Of those, the frames given up unfinished: their bytes stopped and did not go on within
    // the frame wait.
    uint64_t CutFrames = 0;
    int32_t FuelType = 0;
    PumpStatus PumpState = PumpStatus::Idle;
    int32_t PumpStateRaw = 0;
    std::optional<QString> CellPowerText;       // the thermostat's power, once it answered
    std::optional<QString> CellTemperatureText; // the thermostat's temperature, once it answered
    bool CoefficientPassEnding = false;

    // Printer exchange (mode 4).
    int32_t PrinterTask = 0; // a PrinterJob
    int32_t PrinterAddress = Line::Printer::Address;
    std::array<uint8_t, 2 * Line::Printer::ClockFields> ClockDigits{};
    QString PrinterDateText = QStringLiteral("     ");
    QString PrinterTimeText = QStringLiteral("     ");
    std::array<int32_t, Line::Printer::HeaderSize> PrinterHeader{};
};

class ExchangeEngine : public QObject, private ExchangeState {
    Q_OBJECT
public:
    static constexpr int PollInterval = 1000; // a request repeats when no answer came
    static constexpr int IdleInterval = 100;  // nothing was due
    // The receive tick looks at the port 10 ms after it starts, then once a second: the port
    // reports its bytes as they come, so the tick only catches what arrived while the engine was
    // busy with something else and would otherwise wait for the next byte.
    static constexpr int ReceiveInterval = 10;
    static constexpr int WatchInterval = 1000;
    // How long the line must stay quiet after bytes that formed no accepted answer before the
    // next request goes out. On the line the bytes of an answer follow each other 1.04 ms apart
    // (9600 baud, 10 bits a byte) and the analyser sends an answer in one piece: the longest of
    // the readings list (16 bytes) takes 17 ms, the identity (33 bytes) 35 ms. The program sees
    // them in batches, though: a USB adapter holds received bytes back up to 16 ms before handing
    // them over. 20 ms is longer than any pause inside an answer, so none is cut in two, and
    // shorter than an exchange (about 26 ms): the wait a rejected answer adds costs less than
    // the exchange it lost.
    static constexpr int QuietInterval = 20;
    // A frame that has begun and stopped is waited for longer: a lost byte and an adapter's
    // pause look alike while the line is quiet, and USB and Bluetooth adapters hand bytes over
    // in bursts (a USB adapter's latency timer is commonly 16 ms, Bluetooth links pause for
    // longer). The wait learns from the link: generous until good answers have shown its pauses,
    // then a few times the longest pause inside the recent good answers, never below the quiet
    // time and never beyond the polling second. When the rest of a frame given up comes after
    // all and makes it whole, its pause is learned as well, so a link whose pauses grew is
    // followed; a lost byte teaches nothing, so a noisy line keeps its short wait.
    static constexpr int FirstFrameWait = 300;
    static constexpr int MaxFrameWait = PollInterval;
    static constexpr int PauseFactor = 3;
    static constexpr int PauseMemory = 64; // good answers whose pauses are remembered

    // `readings` is where answers are stored; the demonstration writes there too while the
    // conversation is paused.
    ExchangeEngine(TESystem& system, ReadingsTable& readings);
    ~ExchangeEngine() override;
    ExchangeEngine(const ExchangeEngine&) = delete;
    ExchangeEngine& operator=(const ExchangeEngine&) = delete;

    const ExchangeState& State() const { return *this; }
    const ReadingsTable& Readings() const { return readings_; }

    // ---- requests ----
    // Arms the polling tick at 1 ms so the first request goes out at once, and the receive tick.
    // Answers are taken the moment their bytes arrive on the model's port; the tick only
    // watches.
    void Start();
    // Stops both ticks: the demonstration, the program's end.
    void Pause();
    // The conversation again after a pause: polling at once, receiving with an emptied jam.
    void Resume();
    bool Polling() const { return Timer1.isActive(); }
    bool Receiving() const { return Timer2.isActive(); }
    int PollingInterval() const { return Timer1.interval(); }

    // "Связь": the identity is asked again, the readings forgotten, the polling second restarted
    // and the receive tick started again after it stopped on a full ring.
    void RestartLink();
    // Starts the receive tick again after it stopped on a full ring, with the jammed ring
    // emptied; harmless while the tick runs.
    void RestartReceive();
    void RequestIdentity() { IdentityRequested = true; }
    // A newer command overwrites one that has not gone out yet.
    void Command(InstrumentCommand command) { PendingCommand = command; }
    void SetMode(PollMode mode) { ExchangeMode = mode; }
    // A coefficient pass from the first entry of its list, wherever the list shown last stood.
    void StartCoefficientPass()
    {
        ExchangeMode = PollMode::Coefficients;
        PollPosition = 0;
    }
    void SetMechanism(Mechanism mechanism) { ExchangeMechanism = mechanism; }
    void SetDebugLog(bool on) { DebugLog = on; }
    void SetPrinterAddress(int address) { PrinterAddress = address; }
    // Which positions of the signals list are asked for (1..34).
    void SetSignalsWanted(const std::array<bool, Line::Polling::SignalsCount + 1>& wanted)
    {
        SignalEnabled = wanted;
    }
    // Printer jobs in mode 4, one request per step; the clock reading resumes when one ends.
    void SetPrinterClock(const std::array<uint8_t, 2 * Line::Printer::ClockFields>& digits);
    void ReadPrinterHeader();
    void WritePrinterHeader(const std::array<int32_t, Line::Printer::HeaderSize>& codes);

    // The next request at once, as the polling tick would send it (an expanded variable of the
    // "OLD" structure is asked for without waiting for the polling second).
    void PollNow() { Timer1Timer(); }

    // One poll of the "NEW" mechanism; true when a request was sent or composed.
    bool PollNew();
    // Result codes of the receive step.
    enum ReceiveCode {
        ReceiveOk = 0,
        RingFull = 1,
        ErrorAnswer = 2,
        MethodResult = 3,
        UnknownObject = 4
    };
    bool ReceiveStep(int& code);
    // The "NEW" handling of the frame in the receive frame.
    void HandleAnswer();

    void SetOldMechanism(OldMechanism* old) { old_ = old; }
    TESystem& System() { return system_; }
    int LastMethod() const { return lastMethod_; }

    // How long a begun frame is waited for now, in milliseconds.
    int FrameWait() const;
    // The longest pause inside the recent good answers, in milliseconds (0 before any).
    double LearnedPause() const { return learnedPause_; }

signals:
    // The analyser answered the identity request with its type and number (may be blank).
    void IdentityRead(const QString& identity);
    // Fuel type and pump state after an answer in the readings mode.
    void StatusRead(int fuelType, PumpStatus pumpState);
    // Progress of a coefficient pass or a printer job, 0..100; 0 again when it ends.
    void Progress(int percent);
    // The last answer of a coefficient pass arrived: the coefficients are in the readings table.
    void CoefficientsRead();
    // A printer job ended; after ReadHeader the header codes are in the state.
    void PrinterJobDone(PrinterJob job);
    void ReceiveStopped(ReceiveFault fault);
    // The receive frame's count of damaged frames, after every look at the line.
    void ErrorCount(int count);
    // A polling tick ran: the discovery task and the cursor it left.
    void Polled(int task, int objectIndex, int path0, int path1);
    // The answer to a method call of the "OLD" structure.
    void MethodResultRead(const TProtokol& frame);
    // A frame the receive step handled, as it stands after its handler (while the debug log is
    // on).
    void FrameHandled(const TProtokol& frame);

private:
    friend struct ExchangeTestAccess; // tests set up a state directly

    // The ticks of the two timers; tests reach them through ExchangeTestAccess.
    void Timer1Timer();
    void Timer2Timer();

    void ComposeListRequest(TProtokol& send);
    void ComposePrinterRequest(TProtokol& send);
    void HandlePrinterAnswer(TProtokol& frame, int d0, int d1);
    // True when the answer brought a value (a reading, a signal, a coefficient, the thermostat's).
    bool HandleValues(TProtokol& frame, int d0, int& d1);
    void StartPrinterJob(PrinterJob job);
    bool Send();
    void HookPort();
    void PollTick(); // the polling tick's work
    bool Receive();  // the receive tick's work; true when bytes came
    // Bytes reported while a tick ran are taken at once after it, not at the next watch tick.
    void TakeMissedBytes();
    void NextPollWhenQuiet();
    // The timing of received bytes: each batch as it came, and the pauses inside the frames
    // taken, learned from the good answers.
    void LogBatch(int count);
    double PauseInside(uint8_t start, int size) const;
    double ByteTime() const; // ms a byte takes on the line
    void RememberPause(double pause);
    void ForgetPauses();
    // A frame given up is kept for a while: when its rest comes after all, its pause is learned.
    void KeepCutFrame();
    void WatchCutFrame(int arrived);
    // The look for an answer on a line that keeps its pace (see `answerLook_`). After a request:
    // once the request and its answer, as long as the last answer to the same request, can have
    // crossed the line, and the answer's gap has passed.
    void LookForAnswer();
    bool AnswerLooks() const; // the line keeps its pace and does not pause inside answers
    // After bytes were taken: within an awaited answer on such a line, once its rest can have
    // come and the gap has passed; otherwise once the frame begun can be complete.
    void LookAfterBytes();
    int GapBytes(int method) const; // the answer's gap before the next request, in byte times
    void LearnFromAnswer(int size);
    void LearnPace(bool whole); // `whole`: the first bytes after the request made an answer

    TESystem& system_;
    ReadingsTable& readings_;
    OldMechanism* old_ = nullptr;
    QTimer Timer1; // polling tick
    QTimer Timer2; // receive tick
    int lastMethod_ = -1;
    bool ringJammed_ = false;
    bool inTick_ = false;         // ticks never overlap, also when the port reports data inside one
    bool missedBytes_ = false;    // the port reported bytes while a tick ran
    bool awaitingAnswer_ = false; // a request went out and no frame was accepted since
    bool answerRejected_ = false; // bytes came for it but formed no accepted frame
    uint8_t seenWriteIndex_ = 0;  // the receive ring's write index when the engine last looked
    QDeadlineTimer pollDeadline_; // the polling second of the request in flight
    QElapsedTimer clock_;
    struct Batch {
        uint8_t end; // the receive ring's write index after it
        double at;   // when it was taken, ms on clock_
        int count;   // its bytes
    };
    std::vector<Batch> batches_;                 // the recent ones, oldest first
    std::vector<std::pair<uint8_t, int>> taken_; // frames of the last receive step: start, size
    std::array<double, PauseMemory> pauses_{};   // of the recent good answers
    int pauseCount_ = 0, pauseNext_ = 0;
    double learnedPause_ = 0;
    std::vector<uint8_t> cutFrame_; // the bytes of the frame given up last, and what came after
    size_t cutKept_ = 0;            // how many of them were its own when it was given up
    double cutAt_ = 0;              // when its last bytes had come, ms

    // The line wakes the program once per answer where it can: on a line that keeps its pace the
    // answer to a request cannot be whole before the request and the answer have crossed it, so
    // after a request the port does not listen until then (an answer is mostly as long as the
    // last answer to the same request) and the answer's gap has passed (the 1 or 2 ms the next
    // request waits after an answer). An answer whole at that look is followed by the next
    // request at once: the look came when the polling tick would have. A line faster than its
    // rate (a pseudo-terminal that does not pace) and one that pauses inside answers (a USB or
    // Bluetooth adapter's bursts) are listened to as before.
    static constexpr int PaceEvidence = 4;    // answers in a row that kept the line's pace
    static constexpr int PaceCheckEvery = 64; // a request listened for all the same
    int pacedAnswers_ = 0;
    int requestsSinceListened_ = 0;
    bool firstBytesAfterRequest_ = false;
    bool portListening_ = true; // the port reports bytes as they come (no look pending)
    bool answerLook_ = false;   // the port's next look is the one for the awaited answer
    bool sendNow_ = false;      // that look brought the answer: the next request goes at once
    bool inPortReport_ = false; // the port reports bytes (its look or a byte it heard)
    bool portUnarmed_ = false;  // neither listening nor looking, until that request goes
    double sentAt_ = 0;         // when the request in flight went out, ms on clock_
    int sentBytes_ = 0;
    uint32_t requestKey_ = 0;                       // the request in flight, hashed
    std::unordered_map<uint32_t, int> answerSizes_; // the last answer's size to each request
    int ExpectedAnswer() const;                     // that of the request in flight; 0: unknown
};
