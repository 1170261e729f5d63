// The analyser's built-in printer, reached through the same conversation in mode 4: task 0 reads
// its date and time over and over; tasks 1..3 set its clock, read and write its 64-character
// header, one request per step, each step waiting for its answer.

#include "common/Text1251.h"
#include "link/Exchange.h"

using namespace Line;

namespace {

// The steps of setting the clock: hold it, write its six fields, let it run again; a late answer
// to the release is followed by a plain control value.
enum ClockStep { StepHold = 0, StepFirstField = 1, StepRelease = 7, StepRepeat = 8, StepPlain = 9 };
static_assert(StepRelease == StepFirstField + Printer::ClockFields);

// A clock register write: the register, then its new value as digit characters.
void ComposeClockWrite(TProtokol& send, uint8_t reg, const QByteArray& digits)
{
    send.Object = Object::Printer, send.Method = Method::Write;
    int n = 0;
    send.Data[n++] = Printer::ClockWriteAddress;
    send.Data[n++] = reg;
    for (char c : digits)
        send.Data[n++] = static_cast<uint8_t>(c);
    send.Data[n++] = Data::TextEnd;
    send.Data[n++] = Data::End;
    send.Length = static_cast<uint8_t>(n);
}

void ComposeClockControl(TProtokol& send, int value)
{
    ComposeClockWrite(send, Printer::ClockControl, QByteArray::number(value));
}

// (num / den) rounded to the nearest whole number, halves to the even neighbour.
int RoundHalfEven(int num, int den)
{
    int q = num / den;
    const int twice = 2 * (num % den);
    if (twice > den || (twice == den && (q & 1))) ++q;
    return q;
}

bool IsBlankOrControl(QChar c)
{
    return c.isSpace() || c.unicode() < 32;
}

QString TrimBlanksAndControls(QString text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && IsBlankOrControl(text[b]))
        ++b;
    while (e > b && IsBlankOrControl(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

} // namespace

void ExchangeEngine::ComposePrinterRequest(TProtokol& send)
{
    // Steps that repeat the previous frame must send it unchanged, byte 2 included.
    const uint8_t previousByte2 = send.Data[2];
    send.Data[2] = Data::End;
    if (IdentityRequested) {
        system_.Task = TESystem::TaskPollVariables;
        send.Object = Object::Identity, send.Method = Method::Read, send.Length = 3;
        send.Data[0] = Data::IdentityKey, send.Data[1] = Data::NoItem;
        return;
    }
    switch (PrinterTask) {
    case 0: {
        system_.Task = TESystem::TaskPrinterClock;
        PollPosition = PollPosition > 1 ? 1 : PollPosition + 1;
        send.Object = Object::Printer, send.Method = Method::Read, send.Length = 3;
        send.Data[0] = static_cast<uint8_t>(PrinterAddress);
        send.Data[1] = PollPosition == 2 ? Printer::Time : Printer::Date;
        send.Data[2] = Data::End;
        break;
    }
    case 1: {
        // The structure page shows the control value being written as the task.
        send.Object = Object::Printer, send.Method = Method::Write;
        const int p = PollPosition;
        if (p == StepHold) {
            system_.Task = Printer::ClockHold;
            ComposeClockControl(send, Printer::ClockHold);
        } else if (p >= StepFirstField && p < StepRelease) {
            system_.Task = TESystem::TaskPrinterClock;
            const char digits[] = {static_cast<char>(ClockDigits[2 * p - 1]),
                                   static_cast<char>(ClockDigits[2 * p - 2])};
            ComposeClockWrite(send, static_cast<uint8_t>(Printer::FirstClockField + p - 1),
                              QByteArray(digits, sizeof digits));
        } else if (p == StepRelease) {
            system_.Task = Printer::ClockRelease;
            ComposeClockControl(send, Printer::ClockRelease);
        } else if (p == StepPlain) {
            system_.Task = Printer::ClockPlain;
            ComposeClockControl(send, Printer::ClockPlain);
        } else {
            // The repeat step sends the release again and moves on to the plain one; beyond that
            // the previous frame goes again until an answer ends the job.
            if (p == StepRepeat) PollPosition = StepPlain;
            send.Data[2] = previousByte2;
        }
        break;
    }
    case 2:
        send.Object = Object::PrinterHeader, send.Method = Method::HeaderRead, send.Length = 3;
        send.Data[0] = static_cast<uint8_t>(PollPosition);
        send.Data[1] = Data::NoItem, send.Data[2] = Data::End;
        break;
    case 3: {
        // The header is written twice over: positions from HeaderSize on send it again.
        const int p = PollPosition;
        const int entry = p >= Printer::HeaderSize ? p - Printer::HeaderSize : p;
        send.Object = Object::PrinterHeader, send.Method = Method::HeaderWrite, send.Length = 4;
        send.Data[0] = static_cast<uint8_t>(p);
        send.Data[1] = entry >= 0 && entry < Printer::HeaderSize
                           ? static_cast<uint8_t>(PrinterHeader[entry] & 0xFF)
                           : 0;
        send.Data[2] = Data::TextEnd, send.Data[3] = Data::End;
        break;
    }
    default:
        break;
    }
}

void ExchangeEngine::HandlePrinterAnswer(TProtokol& frame, int d0, int d1)
{
    switch (PrinterTask) {
    case 0: {
        const QString text =
            TrimBlanksAndControls(Text1251::Decode(ExtractText(frame, Data::TextAfterItem)))
                .left(64);
        if (d0 == PrinterAddress && d1 == Printer::Date)
            PrinterDateText = text;
        else
            PrinterTimeText = text;
        break;
    }
    case 1:
        // Only the answer of a clock write moves the job on: a date or time read still in flight
        // when the job started must not pass for the answer of its first step.
        if (frame.Object != Object::Printer || frame.Method != Method::Write) break;
        if (PollPosition > StepRepeat) {
            PollPosition = 0;
            PrinterTask = 0;
            emit Progress(0);
            emit PrinterJobDone(PrinterJob::SetClock);
        } else {
            emit Progress(PollPosition * 10 + 20);
            ++PollPosition;
        }
        break;
    case 2:
        if (frame.Object != Object::PrinterHeader) break;
        if (PollPosition >= 0 && PollPosition < Printer::HeaderSize)
            PrinterHeader[PollPosition] = frame.Value;
        if (PollPosition >= Printer::HeaderSize - 1) {
            emit Progress(0);
            PollPosition = 0;
            PrinterTask = 0;
            emit PrinterJobDone(PrinterJob::ReadHeader);
        } else {
            emit Progress(RoundHalfEven(PollPosition * 100 + 200, Printer::HeaderSize));
            ++PollPosition;
        }
        break;
    case 3:
        if (frame.Object != Object::PrinterHeader) break;
        if (PollPosition >= 2 * Printer::HeaderSize - 1) {
            emit Progress(0);
            PollPosition = 0;
            PrinterTask = 0;
            emit PrinterJobDone(PrinterJob::WriteHeader);
        } else {
            emit Progress(RoundHalfEven(PollPosition * 100 + 200, 2 * Printer::HeaderSize));
            ++PollPosition;
        }
        break;
    default:
        break;
    }
}

void ExchangeEngine::StartPrinterJob(PrinterJob job)
{
    PrinterTask = static_cast<int32_t>(job);
    PollPosition = 0;
}

void ExchangeEngine::SetPrinterClock(const std::array<uint8_t, 2 * Printer::ClockFields>& digits)
{
    ClockDigits = digits;
    StartPrinterJob(PrinterJob::SetClock);
}

void ExchangeEngine::ReadPrinterHeader()
{
    PrinterHeader.fill(0); // nothing of an earlier header survives a read that stops short
    StartPrinterJob(PrinterJob::ReadHeader);
}

void ExchangeEngine::WritePrinterHeader(const std::array<int32_t, Printer::HeaderSize>& codes)
{
    PrinterHeader = codes;
    StartPrinterJob(PrinterJob::WriteHeader);
}
