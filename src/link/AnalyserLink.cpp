#include "link/AnalyserLink.h"

#include "link/FrameLog.h"

AnalyserLink::AnalyserLink()
{
    engine_.SetOldMechanism(&old_);
    connect(&engine_, &ExchangeEngine::IdentityRead, this, &AnalyserLink::IdentityRead);
    connect(&engine_, &ExchangeEngine::StatusRead, this, &AnalyserLink::StatusRead);
    connect(&engine_, &ExchangeEngine::Progress, this, &AnalyserLink::Progress);
    connect(&engine_, &ExchangeEngine::CoefficientsRead, this, &AnalyserLink::CoefficientsRead);
    connect(&engine_, &ExchangeEngine::PrinterJobDone, this, &AnalyserLink::PrinterJobDone);
    connect(&engine_, &ExchangeEngine::ReceiveStopped, this, &AnalyserLink::ReceiveStopped);
    connect(&engine_, &ExchangeEngine::ErrorCount, this, &AnalyserLink::ErrorCount);
    connect(&engine_, &ExchangeEngine::Polled, this, &AnalyserLink::Polled);
    connect(&engine_, &ExchangeEngine::MethodResultRead, this, &AnalyserLink::MethodResultRead);
    connect(&engine_, &ExchangeEngine::FrameHandled, this, &AnalyserLink::LogFrame);
    connect(&probe_, &PortProbe::Changed, this, &AnalyserLink::ProbeChanged);
    connect(&old_, &OldExchange::Note, this, &AnalyserLink::Note);
}

AnalyserLink::~AnalyserLink()
{
    // Nothing reports any more while the parts go.
    Stop();
    disconnect(&engine_, nullptr, this, nullptr);
    disconnect(&probe_, nullptr, this, nullptr);
    disconnect(&old_, nullptr, this, nullptr);
}

void AnalyserLink::CreatePort(int32_t portNumber, const QString& workingFolder)
{
    system_.PortNumber = portNumber;
    system_.Baud = 9600;
    system_.Receive.Address = 0;
    system_.Send.Address = 0;
    system_.Port = std::make_unique<TSerial>(PortMap(workingFolder));
}

void AnalyserLink::UsePort(std::unique_ptr<TSerial> port)
{
    system_.Port = std::move(port);
}

void AnalyserLink::ClosePort()
{
    if (system_.Port) system_.Port->Close();
}

PortMap AnalyserLink::RefreshedPortMap(const QString& workingFolder)
{
    return system_.Port ? system_.Port->RefreshedMap() : PortMap(workingFolder);
}

void AnalyserLink::Start()
{
    engine_.Start();
}

void AnalyserLink::Pause()
{
    engine_.Pause();
}

void AnalyserLink::Resume()
{
    engine_.Resume();
}

void AnalyserLink::Stop()
{
    probe_.TimerSwz.stop();
    engine_.Pause();
}

void AnalyserLink::PressLink(PortChoice mode, int32_t fixedPort, int32_t portMask)
{
    probe_.SetPortChoice(mode, fixedPort, portMask);
    probe_.PressLink();
}

void AnalyserLink::StopSearch()
{
    probe_.StopSearch();
}

void AnalyserLink::SetMechanism(Mechanism mechanism)
{
    engine_.SetMechanism(mechanism);
    if (mechanism == Mechanism::Old) old_.Resume();
}

void AnalyserLink::PollNow()
{
    if (State().ExchangeMechanism == Mechanism::Old && engine_.Polling()) engine_.PollNow();
}

DeviceFileResult AnalyserLink::OpenDescription(const QString& path)
{
    DeviceFileResult r = OpenDeviceFile(path, system_);
    if (r.Ok)
        for (const QString& note : r.Read.Notes)
            emit Note(note);
    return r;
}

void AnalyserLink::SelectCall(const CallChoice& choice)
{
    system_.SelectedObject = choice.Object;
    system_.SelectedMethod = choice.Method;
}

void AnalyserLink::LogFrame(const TProtokol& frame)
{
    // The text column is what the handler of the mechanism in use took from the frame.
    const QString text =
        State().ExchangeMechanism == Mechanism::Old ? old_.LastText() : AnswerText(frame);
    emit FrameLogged(FrameLogLine(frame, text));
}
