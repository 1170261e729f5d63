#include "link/Exchange.h"

#include "common/Text1251.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace Line;

// Positions 1, 2 and 13 are replaced by other requests (ComposeListRequest); their pairs only
// hold the place.
const std::array<PollPair, Polling::ReadingsCount> PollingLists::Readings = {{
    Key::CO,
    Key::CO,
    Key::CO,
    Key::CH,
    Key::CO2,
    Key::O2,
    Key::Speed,
    Key::Lambda,
    Key::NOx,
    Key::OilTemperature,
    Key::COCorrected,
    Key::Fuel,
    Key::CO,
}};

// In the order of the signal grid: four positions per gas column (the reference column's first
// one asks the speed pick-up's sensitivity instead), then the grid's lower rows, then the two
// thermostat requests.
const std::array<PollPair, Polling::SignalsCount> PollingLists::Signals = [] {
    std::array<PollPair, Polling::SignalsCount> list{};
    int k = 0;
    const auto channel = [&](uint8_t group) {
        for (uint8_t item = Item::Reading; item <= Item::ZeroAmplitude; ++item)
            list[k++] = {group, item};
    };
    channel(Group::CO);
    channel(Group::CH);
    channel(Group::CO2);
    for (PollPair p : {Key::Sensitivity,
                       PollPair{Group::AmplitudeCorrection, Item::Single},
                       {Group::ReferenceAmplitude, Item::Single},
                       {Group::ReferenceZero, Item::Single}})
        list[k++] = p;
    channel(Group::O2);
    channel(Group::NOx);
    for (PollPair p : {Key::CellTemperature,
                       Key::Pressure,
                       Key::Speed,
                       Key::COCorrected,
                       Key::OilTemperature,
                       Key::Lambda,
                       Key::Fuel,
                       Key::Strokes,
                       PollPair{Thermostat::Power, Item::Single},
                       {Thermostat::Temperature, Item::Single}})
        list[k++] = p;
    return list;
}();

// The calibration items of the CO, CH and CO2 channels, each channel closed by its reading, then
// the gains and amplitudes the coefficients go with; the answer to the last pair ends the pass.
const std::array<PollPair, Polling::CoefficientsCount> PollingLists::Coefficients = [] {
    std::array<PollPair, Polling::CoefficientsCount> list{};
    int k = 0;
    for (uint8_t group = Group::CO; group <= Group::CO2; ++group) {
        for (uint8_t item = Item::FirstCoefficient; item <= Item::LastCoefficient; ++item)
            list[k++] = {group, item};
        list[k++] = {group, Item::Reading};
    }
    for (PollPair p : {Key::ReferenceGain,
                       PollPair{Group::CO, Item::SignalAmplitude},
                       {Group::CH, Item::SignalAmplitude},
                       {Group::CO2, Item::SignalAmplitude},
                       {Group::ReferenceAmplitude, Item::Single},
                       {Group::O2, Item::SignalAmplitude},
                       {Group::NOx, Item::SignalAmplitude},
                       Key::CellTemperature})
        list[k++] = p;
    return list;
}();

int PollingLists::Count(PollMode mode)
{
    switch (mode) {
    case PollMode::Signals:
        return static_cast<int>(Signals.size());
    case PollMode::Coefficients:
        return static_cast<int>(Coefficients.size());
    default:
        return static_cast<int>(Readings.size());
    }
}

PollPair PollingLists::At(PollMode mode, int position)
{
    const int i = std::clamp(position, 1, Count(mode)) - 1;
    switch (mode) {
    case PollMode::Signals:
        return Signals[i];
    case PollMode::Coefficients:
        return Coefficients[i];
    default:
        return Readings[i];
    }
}

QByteArray ExtractText(TProtokol& frame, int start)
{
    QByteArray text;
    for (int i = start; i >= 0 && i <= TProtokol::MaxData; ++i) {
        uint8_t& b = frame.Data[i];
        if (b == 0) break;
        if (b < 10) b = static_cast<uint8_t>('0' + b);
        text.append(static_cast<char>(b));
    }
    return text;
}

ExchangeEngine::ExchangeEngine(TESystem& system, ReadingsTable& readings)
    : system_(system), readings_(readings)
{
    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer2.setObjectName(QStringLiteral("Timer2"));
    Timer1.setInterval(PollInterval);
    Timer2.setInterval(ReceiveInterval);
    clock_.start();
    QObject::connect(&Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
    QObject::connect(&Timer2, &QTimer::timeout, [this] { Timer2Timer(); });
}

ExchangeEngine::~ExchangeEngine()
{
    if (system_.Port) system_.Port->SetDataCallback({});
}

void ExchangeEngine::HookPort()
{
    // Installed again on every poll: cheap, and right even when the port was replaced.
    if (system_.Port) {
        system_.Port->SetDataCallback([this] {
            if (!Timer2.isActive()) return;
            if (inTick_) {
                missedBytes_ = true;
                return;
            }
            inPortReport_ = true;
            Timer2Timer();
            inPortReport_ = false;
            // The answer came at the look that was due when the polling tick would have sent.
            if (std::exchange(sendNow_, false)) Timer1Timer();
        });
    }
}

void ExchangeEngine::Start()
{
    HookPort();
    ForgetPauses();
    Timer1.start(1);
    Timer2.start(ReceiveInterval);
}

void ExchangeEngine::Pause()
{
    Timer1.stop();
    Timer2.stop();
}

void ExchangeEngine::Resume()
{
    HookPort();
    Timer1.start();
    RestartReceive();
}

void ExchangeEngine::RestartLink()
{
    IdentityRequested = true;
    Timer1.setInterval(PollInterval);
    readings_.Reset();
    ForgetPauses(); // the port may lead to another adapter now
    // Whatever stopped the receive tick before (a burst that overflowed the ring), "Связь" starts
    // it again; otherwise the link would stay dead until the program restarts.
    RestartReceive();
}

void ExchangeEngine::RestartReceive()
{
    if (ringJammed_) {
        // Its bytes are the remains of a burst that did not fit; left in place they would refuse
        // the next answer at once and stop the tick again.
        system_.Receive.DiscardReceived();
        ringJammed_ = false;
    }
    if (!Timer2.isActive()) Timer2.start(ReceiveInterval);
}

namespace {
// What a request asks (FNV-1a over its message), so answers to the same request are known again.
uint32_t RequestKey(const TProtokol& s)
{
    uint32_t key = 2166136261u;
    const auto mix = [&key](uint8_t b) { key = (key ^ b) * 16777619u; };
    for (uint8_t b : {s.Object, s.Method, uint8_t(s.Value), uint8_t(s.Value >> 8), s.Length})
        mix(b);
    for (int i = 0; i < s.DataBytes(); ++i)
        mix(s.Data[i]);
    return key;
}

struct TickGuard {
    bool& flag;
    bool was;
    explicit TickGuard(bool& f) : flag(f), was(f) { flag = true; }
    ~TickGuard() { flag = was; }
};
} // namespace

void ExchangeEngine::Timer1Timer()
{
    {
        TickGuard guard(inTick_);
        PollTick();
    }
    TakeMissedBytes();
}

void ExchangeEngine::PollTick()
{
    HookPort(); // the port may have been attached or replaced since the start
    if (answerRejected_) {
        // When the program was held up past the quiet time, bytes that came meanwhile wait in the
        // port: the line was not quiet after all, so they are taken first. Not past the polling
        // second, though, which a line that keeps babbling must not put off.
        if (Timer2.isActive() && !pollDeadline_.hasExpired() && Receive()) return;
        if (system_.Receive.State != 0) {
            // A frame that stopped for longer than this link pauses: its byte was lost, or the
            // link's pauses grew, which its rest will tell if it comes.
            ++CutFrames;
            KeepCutFrame();
        }
        // A frame that lost a byte still waits for it and would take the start of the next answer
        // as its rest; the next answer must find the parser hunting for a start byte.
        system_.Receive.DiscardReceived();
        answerRejected_ = false;
        ++RejectedAnswers;
    }
    Timer1.setInterval(PollInterval);
    pollDeadline_.setRemainingTime(PollInterval);
    // Like a request that went unanswered, the one after a rejected answer is simply the next
    // poll: the list moves on and a command is not sent twice (a second pump toggle would switch
    // the pump back), so the requests on the line are the same as with the polling second.
    const bool sent = ExchangeMechanism == Mechanism::New ? PollNew() : (old_ && old_->PollOld());
    awaitingAnswer_ = sent;
    seenWriteIndex_ = system_.Receive.WriteIndex;
    if (!sent) Timer1.setInterval(IdleInterval);
    answerLook_ = false;
    if (sent) {
        const TProtokol& s = system_.Send;
        sentAt_ = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
        sentBytes_ = s.FrameBytes();
        requestKey_ = RequestKey(s);
        firstBytesAfterRequest_ = true;
    }
    // Now and then a request is listened for after all, so a line that stopped keeping its pace
    // is noticed.
    if (sent && AnswerLooks() && system_.Port && ++requestsSinceListened_ < PaceCheckEvery) {
        LookForAnswer();
    } else {
        if (sent) requestsSinceListened_ = 0;
        if (std::exchange(portUnarmed_, false) && system_.Port)
            portListening_ = !system_.Port->ExpectBytes(system_.Receive.BytesToComplete());
    }
    emit Polled(system_.Task, system_.ObjectIndex, system_.Path[0], system_.Path[1]);
}

bool ExchangeEngine::AnswerLooks() const
{
    // Not on a link that hands answers over in pieces: their pauses are learned from the times
    // the pieces come, which only listening sees.
    return pacedAnswers_ >= PaceEvidence && learnedPause_ * PauseFactor <= QuietInterval;
}

int ExchangeEngine::GapBytes(int method) const
{
    // As the polling tick after an answer: 1 ms after a reading, 2 ms after anything else.
    const double ms = method == Method::Read ? 1 : 2;
    return static_cast<int>(std::ceil(ms / ByteTime()));
}

void ExchangeEngine::LookForAnswer()
{
    portUnarmed_ = false;
    const int answer = std::max(ExpectedAnswer(), TProtokol::EmptyFrameBytes);
    answerLook_ = system_.Port->ExpectBytes(sentBytes_ + answer + GapBytes(system_.Send.Method));
    portListening_ = !answerLook_;
}

int ExchangeEngine::ExpectedAnswer() const
{
    const auto it = answerSizes_.find(requestKey_);
    return it == answerSizes_.end() ? 0 : it->second;
}

void ExchangeEngine::LookAfterBytes()
{
    portUnarmed_ = false;
    const TProtokol& rx = system_.Receive;
    if (!awaitingAnswer_ || !AnswerLooks() || rx.State < 1 || rx.State > 7) {
        answerLook_ = false;
        portListening_ = !system_.Port->ExpectBytes(rx.BytesToComplete());
        return;
    }
    // A frame begun while its answer is awaited: its rest, as long as the last answer to the same
    // request made it when that is longer than the least the frame needs now.
    const int begun = rx.State <= 6 ? int(rx.State) : 7 + rx.DataCount;
    const int expected = ExpectedAnswer() - begun;
    const int method = rx.State == 7 ? rx.Method : system_.Send.Method;
    answerLook_ =
        system_.Port->ExpectBytes(std::max(rx.BytesToComplete(), expected) + GapBytes(method));
    portListening_ = !answerLook_;
}

void ExchangeEngine::LearnPace(bool whole)
{
    // The first bytes after a request, heard as they came: an answer cannot begin before its
    // request has crossed the line and comes a byte at a time, so bytes much sooner than that, or
    // a whole answer at once, say the line is faster than its rate (a pseudo-terminal without
    // pacing, or the program was held up: either way listening is right). Answer looks only after
    // a few answers in a row that kept the pace.
    const double after = static_cast<double>(clock_.nsecsElapsed()) / 1e6 - sentAt_;
    const bool paced = !whole && after >= sentBytes_ * ByteTime() / 2;
    pacedAnswers_ = paced ? std::min(pacedAnswers_ + 1, PaceEvidence) : 0;
}

void ExchangeEngine::LearnFromAnswer(int size)
{
    // The requests of the lists repeat; those of a structure walk may not, and are forgotten.
    if (answerSizes_.size() >= 512) answerSizes_.clear();
    answerSizes_[requestKey_] = size;
}

void ExchangeEngine::Timer2Timer()
{
    {
        TickGuard guard(inTick_);
        if (Timer2.isActive()) Timer2.setInterval(WatchInterval);
        Receive();
    }
    TakeMissedBytes();
}

void ExchangeEngine::TakeMissedBytes()
{
    if (!missedBytes_ || inTick_) return;
    missedBytes_ = false;
    if (Timer2.isActive() && system_.Port && system_.Port->BytesWaiting() > 0) Timer2.start(0);
}

bool ExchangeEngine::Receive()
{
    const bool atAnswerLook = std::exchange(answerLook_, false) && inPortReport_;
    sendNow_ = false;
    taken_.clear();
    int code = ReceiveOk;
    const bool taken = ReceiveStep(code);
    // The ring takes at most 255 bytes between two looks, so new bytes always move its index.
    const int arrived = static_cast<uint8_t>(system_.Receive.WriteIndex - seenWriteIndex_);
    const bool heard = arrived != 0;
    seenWriteIndex_ = system_.Receive.WriteIndex;
    if (heard) {
        LogBatch(arrived);
        WatchCutFrame(arrived);
        if (std::exchange(firstBytesAfterRequest_, false) && awaitingAnswer_ && portListening_ &&
            inPortReport_)
            LearnPace(taken);
    }
    for (const auto& [start, size] : taken_)
        RememberPause(PauseInside(start, size));
    // A good answer came: whatever follows the frame given up is not its rest.
    if (!taken_.empty()) cutFrame_.clear();
    if (taken) {
        if (awaitingAnswer_ && !taken_.empty()) LearnFromAnswer(taken_.front().second);
        sendNow_ = atAnswerLook && awaitingAnswer_ && Timer1.isActive();
        awaitingAnswer_ = answerRejected_ = false;
        // The next request 1 ms after a reading, 2 ms after anything else; at once when the look
        // that brought the answer came that much after it could be whole.
        if (!sendNow_) Timer1.setInterval(lastMethod_ == Method::Read ? 1 : 2);
    } else if (code == RingFull) {
        Timer2.stop();
        ringJammed_ = true;
        emit ReceiveStopped(ReceiveFault::RingFull);
    } else if (code == ErrorAnswer) {
        Timer2.stop();
        emit ReceiveStopped(ReceiveFault::ErrorAnswer);
        Timer2.start(ReceiveInterval);
        NextPollWhenQuiet();
    } else if (code == MethodResult) {
        emit MethodResultRead(system_.Receive);
    } else if (code == ReceiveOk && heard) {
        NextPollWhenQuiet();
    }
    emit ErrorCount(system_.Receive.ChecksumErrors);
    // Not woken again for each byte of a frame that cannot be complete before its last one. An
    // answer taken at its look is followed by the next request at once, which looks again.
    if (system_.Port) {
        if (sendNow_)
            portUnarmed_ = true;
        else
            LookAfterBytes();
    }
    return heard;
}

void ExchangeEngine::NextPollWhenQuiet()
{
    // Bytes between an accepted answer and the next request stay for the parser, as always.
    if (!awaitingAnswer_) return;
    answerRejected_ = true;
    // A frame that has begun is waited for as long as this link's pauses need; bytes that formed
    // no frame (a bad sum, noise) are followed by the next request soon.
    const int quiet = system_.Receive.State != 0 ? FrameWait() : QuietInterval;
    // Every batch of bytes starts the quiet time again; the polling second stays the limit, so
    // a line that never stops babbling is still polled once a second.
    const qint64 left = pollDeadline_.remainingTime();
    Timer1.setInterval(static_cast<int>(std::clamp<qint64>(left, 1, quiet)));
}

double ExchangeEngine::ByteTime() const
{
    return 10000.0 / std::max(1, static_cast<int>(system_.Baud));
}

void ExchangeEngine::LogBatch(int count)
{
    constexpr size_t kept = 16; // more than the batches of any frame
    if (batches_.size() == kept) batches_.erase(batches_.begin());
    batches_.push_back(
        {system_.Receive.WriteIndex, static_cast<double>(clock_.nsecsElapsed()) / 1e6, count});
}

double ExchangeEngine::PauseInside(uint8_t start, int size) const
{
    // Where one batch ended inside the frame and the next went on with it, the time between them
    // less what the frame's bytes of the later one took on the line.
    double pause = 0;
    for (size_t i = 0; i + 1 < batches_.size(); ++i) {
        const int into = static_cast<uint8_t>(batches_[i].end - start);
        if (into <= 0 || into >= size) continue;
        const Batch& next = batches_[i + 1];
        const int ownBytes = std::min(next.count, size - into);
        pause = std::max(pause, next.at - batches_[i].at - ownBytes * ByteTime());
    }
    return pause;
}

void ExchangeEngine::RememberPause(double pause)
{
    pauses_[static_cast<size_t>(pauseNext_)] = std::clamp(pause, 0.0, double(MaxFrameWait));
    pauseNext_ = (pauseNext_ + 1) % PauseMemory;
    pauseCount_ = std::min(pauseCount_ + 1, PauseMemory);
    learnedPause_ = *std::max_element(pauses_.begin(), pauses_.begin() + pauseCount_);
}

void ExchangeEngine::ForgetPauses()
{
    pacedAnswers_ = requestsSinceListened_ = 0;
    answerSizes_.clear();
    pauseCount_ = pauseNext_ = 0;
    learnedPause_ = 0;
    cutFrame_.clear();
    batches_.clear();
}

void ExchangeEngine::KeepCutFrame()
{
    // The frame begun ends where the parser stands: its start byte, its header so far and its
    // data so far. Bytes not parsed yet (the receive tick stopped) come after it.
    const TProtokol& rx = system_.Receive;
    const int begun = std::clamp(rx.State <= 6 ? int(rx.State) : 7 + rx.DataCount, 0, 255);
    cutFrame_.clear();
    for (uint8_t i = static_cast<uint8_t>(rx.ReadIndex - begun); i != rx.WriteIndex; ++i)
        cutFrame_.push_back(rx.Ring[i]);
    cutKept_ = static_cast<size_t>(begun);
    cutAt_ = batches_.empty() ? 0 : batches_.back().at;
}

namespace {
// 0: `bytes` cannot begin with a whole frame; a length: they begin with a whole frame of that
// many bytes (start byte, header, data and a matching sum); -1: not enough bytes to tell yet.
int WholeFrameAtStart(const std::vector<uint8_t>& bytes)
{
    constexpr size_t header = 7; // start, address, object, method, value (2), length
    if (bytes.size() <= header) return -1;
    const size_t total = header + (bytes[header - 1] & 0x3F) + 1;
    if (bytes.size() < total) return -1;
    uint8_t sum = 0;
    for (size_t i = 1; i + 1 < total; ++i)
        sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum == bytes[total - 1] ? static_cast<int>(total) : 0;
}
} // namespace

void ExchangeEngine::WatchCutFrame(int arrived)
{
    if (cutFrame_.empty()) return;
    const TProtokol& rx = system_.Receive;
    for (uint8_t i = static_cast<uint8_t>(rx.WriteIndex - arrived); i != rx.WriteIndex; ++i)
        cutFrame_.push_back(rx.Ring[i]);
    const int whole = WholeFrameAtStart(cutFrame_);
    if (whole < 0) return;
    if (static_cast<size_t>(whole) > cutKept_) {
        // Its rest came after all: the pause was the link's. The bytes after the cut took their
        // own time on the line.
        const double onLine =
            static_cast<double>(static_cast<size_t>(whole) - cutKept_) * ByteTime();
        RememberPause(batches_.back().at - cutAt_ - onLine);
    }
    cutFrame_.clear();
}

int ExchangeEngine::FrameWait() const
{
    const int learned = pauseCount_ == 0 ? FirstFrameWait
                                         : static_cast<int>(std::ceil(PauseFactor * learnedPause_));
    return std::clamp(learned, QuietInterval, MaxFrameWait);
}

bool ExchangeEngine::Send()
{
    if (system_.Port) system_.Send.SendRequest(*system_.Port);
    // A failed send is not reported: the next poll simply sends again.
    return true;
}

bool ExchangeEngine::PollNew()
{
    TProtokol& send = system_.Send;
    if (ExchangeMode == PollMode::Printer) {
        ComposePrinterRequest(send);
        return Send();
    }
    system_.Task = TESystem::TaskPollVariables;
    send.Data[2] = Data::End;
    if (PendingCommand != InstrumentCommand::None) {
        switch (PendingCommand) {
        case InstrumentCommand::Pump:
            send.Object = Object::Pump, send.Method = Method::PumpToggle, send.Length = 1;
            send.Data[0] = Data::End;
            break;
        case InstrumentCommand::Zero:
            send.Object = Object::Pump, send.Method = Method::Zero, send.Length = 1;
            send.Data[0] = Data::End;
            break;
        case InstrumentCommand::FuelType:
            send.Object = Object::Values, send.Method = Method::Write, send.Length = 5;
            send.Data[0] = Key::Fuel.Group, send.Data[1] = Key::Fuel.Item;
            send.Data[2] = static_cast<uint8_t>('0' + NextFuelType);
            send.Data[3] = Data::TextEnd, send.Data[4] = Data::End;
            break;
        default:
            break; // an unknown command sends the frame as it stands
        }
        PendingCommand = InstrumentCommand::None;
    } else if (IdentityRequested) {
        send.Object = Object::Identity, send.Method = Method::Read, send.Length = 3;
        send.Data[0] = Data::IdentityKey, send.Data[1] = Data::NoItem, send.Data[2] = Data::End;
    } else {
        ComposeListRequest(send);
    }
    return Send();
}

void ExchangeEngine::ComposeListRequest(TProtokol& send)
{
    const PollMode mode = ExchangeMode;
    const int count = PollingLists::Count(mode);
    send.Object = Object::Values, send.Method = Method::Read, send.Length = 3;

    PollPosition = PollPosition < count ? PollPosition + 1 : 1;
    if (PollPosition < 1) PollPosition = 1; // a position set from outside below the list
    if (mode == PollMode::Signals) {
        const int remembered = PollPosition;
        while (PollPosition < count && !SignalEnabled[PollPosition])
            ++PollPosition;
        if (PollPosition == count && remembered == 1) PollPosition = 1;
        if (PollPosition >= Polling::ThermostatPower) send.Object = Object::Thermostat;
    }
    const PollPair pair = PollingLists::At(mode, PollPosition);
    send.Data[0] = pair.Group, send.Data[1] = pair.Item, send.Data[2] = Data::End;

    if (mode != PollMode::Signals && mode != PollMode::Coefficients) {
        if (PollPosition == Polling::FirstPumpQuery || PollPosition == Polling::SecondPumpQuery) {
            send.Object = Object::Pump, send.Method = Method::PumpState, send.Length = 1;
            send.Data[0] = Data::End;
            // The value word is left in the frame: the requests after it send it too.
            send.Value =
                PollPosition == Polling::FirstPumpQuery ? Pump::FirstQuery : Pump::SecondQuery;
        } else if (PollPosition == Polling::StatusQuery) {
            send.Object = Object::Status, send.Method = Method::Read, send.Length = 3;
            send.Data[0] = Data::StatusKey, send.Data[1] = Data::NoItem, send.Data[2] = Data::End;
        }
    } else if (mode == PollMode::Coefficients) {
        emit Progress(PollPosition * 100 / count);
        if (PollPosition >= count) {
            CoefficientPassEnding = true;
            ExchangeMode = PollMode::Signals;
            PollPosition = 0;
        }
    }
}

bool ExchangeEngine::ReceiveStep(int& code)
{
    code = ReceiveOk;
    TSerial* port = system_.Port.get();
    if (port) {
        uint32_t waiting = port->BytesWaiting();
        std::vector<uint8_t> buffer;
        while (waiting > 0) {
            buffer.resize(std::min<uint32_t>(waiting, 4096));
            const uint32_t got = port->Read(buffer.data(), static_cast<uint16_t>(buffer.size()));
            if (got == 0) break;
            for (uint32_t i = 0; i < got; ++i) {
                if (!system_.Receive.PutByte(buffer[i])) {
                    code = RingFull;
                    return false;
                }
            }
            waiting -= std::min(waiting, got);
        }
    }
    bool handled = false;
    while (system_.Receive.NextFrame()) {
        const int size = system_.Receive.FrameBytes();
        taken_.push_back({static_cast<uint8_t>(system_.Receive.ReadIndex - size), size});
        lastMethod_ = system_.Receive.Method;
        if (ExchangeMechanism == Mechanism::New) {
            HandleAnswer();
        } else if (old_) {
            const int result = old_->DispatchOld();
            // Every good answer of the instrument shows the link alive, as the readings do.
            if ((result == ReceiveOk || result == MethodResult) && !system_.Receive.RequestKind)
                ++Answers;
            if (result >= ErrorAnswer) {
                if (DebugLog) emit FrameHandled(system_.Receive);
                code = result;
                return false;
            }
        }
        if (DebugLog) emit FrameHandled(system_.Receive);
        handled = true;
    }
    return handled;
}

void ExchangeEngine::HandleAnswer()
{
    TProtokol& frame = system_.Receive;
    const int d0 = frame.Data[0];
    int d1 = frame.Data[1];

    if (d0 == Data::IdentityKey && IdentityRequested) {
        IdentityRequested = false;
        PollPosition = 0;
        emit IdentityRead(Text1251::Decode(ExtractText(frame, Data::TextAfterKey)));
        return;
    }
    // Only answers that brought a value show the link alive: an instrument whose readings never
    // get through must not look connected because its short status answers do.
    bool carried = true;
    if (ExchangeMode == PollMode::Printer)
        HandlePrinterAnswer(frame, d0, d1);
    else
        carried = HandleValues(frame, d0, d1);
    if (carried && (d0 != PreviousKey[0] || d1 != PreviousKey[1])) ++Answers;
    PreviousKey[0] = d0;
    PreviousKey[1] = d1;
}

bool ExchangeEngine::HandleValues(TProtokol& frame, int d0, int& d1)
{
    bool carried = false;
    const bool keyedByItem = d0 <= Group::LastWithItems && frame.Object == Object::Values;
    const QString text = Text1251::Decode(
        ExtractText(frame, keyedByItem ? Data::TextAfterItem : Data::TextAfterKey));
    d1 = frame.Data[1]; // the extraction may have turned it into a digit
    if (d0 > Group::LastWithItems) d1 = Item::Single; // their value comes right after the group

    if (d0 == Key::Fuel.Group && d1 == Key::Fuel.Item && text.size() > 1)
        FuelType = frame.SignedValue();
    if (d0 == Data::PumpAnswerKey && frame.Object == Object::Pump) {
        const int value = frame.SignedValue();
        if (value == Pump::Running)
            PumpState = PumpStatus::Running;
        else if (value == Pump::Zeroing)
            PumpState = PumpStatus::Zeroing;
        else if (value == Pump::Idle && PumpStateRaw == Pump::Idle)
            PumpState = PumpStatus::Idle;
        PumpStateRaw = value;
    }
    if (ExchangeMode == PollMode::Readings) {
        NextFuelType = FuelType >= Fuel::NaturalGas ? Fuel::Petrol : FuelType + 1;
        emit StatusRead(FuelType, PumpState);
    }
    if (frame.Object == Object::Thermostat) {
        const QString shown = text.left(ReadingsTable::TextLimit);
        if (d0 == Thermostat::Power) CellPowerText = shown;
        if (d0 == Thermostat::Temperature) CellTemperatureText = shown;
        carried = d0 == Thermostat::Power || d0 == Thermostat::Temperature;
    } else if (d0 >= Group::First && d0 <= Group::Last && d1 >= Item::First &&
               d1 <= Item::LastStored && frame.Method == Method::Read) {
        readings_.Set(d0, d1, text);
        carried = true;
    }
    const PollPair lastOfPass = PollingLists::Coefficients.back();
    if (CoefficientPassEnding && d0 == lastOfPass.Group && d1 == lastOfPass.Item) {
        CoefficientPassEnding = false;
        emit Progress(0);
        emit CoefficientsRead();
    }
    return carried;
}
