#include "link/Exchange.h"

#include "common/BgrColours.h"
#include "common/Text1251.h"

#include <vector>

const std::array<PollPair, 13> PollingLists::Readings = {{
    {1, 1}, {1, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 1}, {6, 1}, {16, 1}, {6, 3}, {1, 1},
}};

const std::array<PollPair, 34> PollingLists::Signals = {{
    {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 1}, {3, 2}, {3, 3}, {3, 4},
    {5, 3}, {10, 1}, {8, 1}, {9, 1}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {7, 1}, {7, 2}, {7, 3}, {7, 4},
    {12, 1}, {11, 1}, {5, 1}, {16, 1}, {6, 1}, {6, 2}, {6, 3}, {5, 2}, {3, 1}, {4, 1},
}};

const std::array<PollPair, 53> PollingLists::Coefficients = [] {
    std::array<PollPair, 53> list{};
    int k = 0;
    for (uint8_t group = 1; group <= 3; ++group) {
        for (uint8_t item = 6; item <= 19; ++item) list[k++] = {group, item};
        list[k++] = {group, 1};
    }
    for (PollPair p : {PollPair{13, 1}, {1, 3}, {2, 3}, {3, 3}, {8, 1}, {4, 3}, {7, 3}, {12, 1}})
        list[k++] = p;
    return list;
}();

int PollingLists::Count(int mode)
{
    switch (mode) {
    case ModeSignals: return static_cast<int>(Signals.size());
    case ModeCoefficients: return static_cast<int>(Coefficients.size());
    default: return static_cast<int>(Readings.size());
    }
}

PollPair PollingLists::At(int mode, int position)
{
    const int i = std::clamp(position, 1, Count(mode)) - 1;
    switch (mode) {
    case ModeSignals: return Signals[i];
    case ModeCoefficients: return Coefficients[i];
    default: return Readings[i];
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

StatusReflection ReflectionFor(int fuelType, int pumpState)
{
    static const QString names[] = {QStringLiteral("БЕНЗ"), QStringLiteral("ПРОП"),
                                    QStringLiteral("П.ГАЗ")};
    static const uint32_t colours[] = {Bgr::Black, Bgr::Maroon, Bgr::Blue};
    StatusReflection r;
    if (fuelType >= 0 && fuelType <= 2) {
        r.FuelName = names[fuelType];
        r.FuelColour = colours[fuelType];
    } else {
        // An unknown code is shown as it is, so a new fuel of the analyser is not hidden.
        r.FuelName = QString::number(fuelType);
    }
    r.PumpKnown = pumpState == PumpIdle || pumpState == PumpRunning || pumpState == PumpZeroing;
    r.PumpColour = pumpState == PumpRunning ? Bgr::Lime : Bgr::Black;
    r.ZeroColour = pumpState == PumpZeroing ? Bgr::Red : Bgr::Black;
    return r;
}

ExchangeEngine::ExchangeEngine(TESystem& system, ExchangeView* view) : system_(system)
{
    SetView(view);
    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer2.setObjectName(QStringLiteral("Timer2"));
    Timer1.setInterval(PollInterval);
    Timer2.setInterval(ReceiveInterval);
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
            if (!inTick_ && Timer2.isActive()) Timer2Timer();
        });
    }
}

void ExchangeEngine::Start()
{
    HookPort();
    Timer1.start(1);
    Timer2.start(ReceiveInterval);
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
struct TickGuard {
    bool& flag;
    bool was;
    explicit TickGuard(bool& f) : flag(f), was(f) { flag = true; }
    ~TickGuard() { flag = was; }
};
} // namespace

void ExchangeEngine::Timer1Timer()
{
    TickGuard guard(inTick_);
    HookPort(); // the port may have been attached or replaced since the start
    Timer1.setInterval(PollInterval);
    const bool sent = ExchangeMechanism == Mechanism::New ? PollNew() : (old_ && old_->PollOld());
    if (!sent) Timer1.setInterval(IdleInterval);
    view_->ShowTask(system_.Task, system_.ObjectIndex, system_.Path[0], system_.Path[1]);
}

void ExchangeEngine::Timer2Timer()
{
    TickGuard guard(inTick_);
    int code = ReceiveOk;
    if (ReceiveStep(code)) {
        Timer1.setInterval(lastMethod_ == 7 ? 1 : 2);
    } else if (code == RingFull) {
        Timer2.stop();
        ringJammed_ = true;
        view_->ShowMessage(QStringLiteral("Буфер переполнен"));
    } else if (code == ErrorAnswer) {
        Timer2.stop();
        view_->ShowMessage(QStringLiteral("Ошибочный метод"));
        Timer2.start(ReceiveInterval);
    } else if (code == MethodResult) {
        view_->ShowMethodResult(system_.Receive);
    }
    view_->ShowErrorCount(system_.Receive.ChecksumErrors);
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
    if (ExchangeMode == ModePrinter) {
        ComposePrinterRequest(send);
        return Send();
    }
    system_.Task = 5;
    send.Data[2] = 255;
    if (PendingCommand >= 1) {
        switch (PendingCommand) {
        case CommandPump:
            send.Object = 47, send.Method = 26, send.Length = 1, send.Data[0] = 255;
            break;
        case CommandZero:
            send.Object = 47, send.Method = 18, send.Length = 1, send.Data[0] = 255;
            break;
        case CommandFuelType:
            send.Object = 42, send.Method = 5, send.Length = 5;
            send.Data[0] = 6, send.Data[1] = 3;
            send.Data[2] = static_cast<uint8_t>('0' + NextFuelType);
            send.Data[3] = 0, send.Data[4] = 255;
            break;
        default: break; // an unknown command sends the frame as it stands
        }
        PendingCommand = CommandNone;
    } else if (IdentityRequested) {
        send.Object = 5, send.Method = 7, send.Length = 3;
        send.Data[0] = 5, send.Data[1] = 0, send.Data[2] = 255;
    } else {
        ComposeListRequest(send);
    }
    return Send();
}

void ExchangeEngine::ComposeListRequest(TProtokol& send)
{
    const int mode = ExchangeMode;
    const int count = PollingLists::Count(mode);
    send.Object = 42, send.Method = 7, send.Length = 3;

    PollPosition = PollPosition < count ? PollPosition + 1 : 1;
    if (PollPosition < 1) PollPosition = 1; // a position set from outside below the list
    if (mode == ModeSignals) {
        const int remembered = PollPosition;
        while (PollPosition < count && !SignalEnabled[PollPosition]) ++PollPosition;
        if (PollPosition == count && remembered == 1) PollPosition = 1;
        if (PollPosition >= 33) send.Object = 51;
    }
    const PollPair pair = PollingLists::At(mode, PollPosition);
    send.Data[0] = pair.Group, send.Data[1] = pair.Item, send.Data[2] = 255;

    if (mode != ModeSignals && mode != ModeCoefficients) {
        if (PollPosition == 1 || PollPosition == 2) {
            send.Object = 47, send.Method = 0, send.Length = 1, send.Data[0] = 255;
            send.Value = PollPosition == 1 ? 65 : 69;
        } else if (PollPosition == 13) {
            send.Object = 7, send.Method = 7, send.Length = 3;
            send.Data[0] = 2, send.Data[1] = 0, send.Data[2] = 255;
        }
    } else if (mode == ModeCoefficients) {
        view_->SetGauge(PollPosition * 100 / count);
        if (PollPosition >= count) {
            CoefficientPassEnding = true;
            ExchangeMode = ModeSignals;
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
        lastMethod_ = system_.Receive.Method;
        if (ExchangeMechanism == Mechanism::New) {
            HandleAnswer();
        } else if (old_) {
            const int result = old_->DispatchOld();
            if (result >= ErrorAnswer) {
                if (DebugLog) view_->LogFrame(system_.Receive);
                code = result;
                return false;
            }
        }
        if (DebugLog) view_->LogFrame(system_.Receive);
        handled = true;
    }
    return handled;
}

void ExchangeEngine::HandleAnswer()
{
    TProtokol& frame = system_.Receive;
    const int d0 = frame.Data[0];
    int d1 = frame.Data[1];

    if (d0 == 5 && IdentityRequested) {
        const QString text = text1251::decode(ExtractText(frame, 1));
        view_->SetCaption(text.trimmed().isEmpty() ? QStringLiteral("Прибор неизвестен!") : text);
        IdentityRequested = false;
        PollPosition = 0;
        view_->RefreshNumberPage();
        return;
    }
    if (ExchangeMode == ModePrinter) {
        HandlePrinterAnswer(frame, d0, d1);
    } else {
        HandleValues(frame, d0, d1);
    }
    if (d0 != PreviousKey[0] || d1 != PreviousKey[1]) ++LinkCounter;
    PreviousKey[0] = d0;
    PreviousKey[1] = d1;
}

void ExchangeEngine::HandleValues(TProtokol& frame, int d0, int& d1)
{
    const int start = (d0 <= 7 && frame.Object == 42) ? 2 : 1;
    const QString text = text1251::decode(ExtractText(frame, start));
    d1 = frame.Data[1]; // the extraction may have turned it into a digit
    if (d0 > 7) d1 = 1; // such groups have one item and carry their value from index 1

    if (d0 == 6 && d1 == 3 && text.size() > 1) FuelType = frame.SignedValue();
    if (d0 == 255 && frame.Object == 47) {
        const int value = frame.SignedValue();
        if (value == -1) PumpState = PumpRunning;
        else if (value == 4) PumpState = PumpZeroing;
        else if (value == 0 && PumpStateRaw == 0) PumpState = PumpIdle;
        PumpStateRaw = value;
    }
    if (ExchangeMode == ModeReadings) {
        NextFuelType = FuelType > 1 ? 0 : FuelType + 1;
        view_->ReflectStatus(ReflectionFor(FuelType, PumpState));
    }
    if (frame.Object == 51) {
        if (d0 == 3) CellPowerText = text.left(ReadingsTable::TextLimit);
        if (d0 == 4) CellTemperatureText = text.left(ReadingsTable::TextLimit);
    } else if (d0 >= 1 && d0 <= 16 && d1 >= 1 && d1 <= 20 && frame.Method == 7) {
        Readings.Set(d0, d1, text);
    }
    if (CoefficientPassEnding && d0 == 12 && d1 == 1) {
        CoefficientsRead = true;
        CoefficientPassEnding = false;
        view_->SetIndicationInterval(1);
        view_->SetGauge(0);
    }
}
