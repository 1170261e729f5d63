// The analyser's built-in printer, reached through the same conversation in mode 4: task 0 reads
// its date and time over and over; tasks 1..3 set its clock, read and write its 64-character
// header, one request per step, each step waiting for its answer.

#include "common/Text1251.h"
#include "link/Exchange.h"

namespace {

// (num / den) rounded to the nearest whole number, halves to the even neighbour.
int roundHalfEven(int num, int den)
{
    int q = num / den;
    const int twice = 2 * (num % den);
    if (twice > den || (twice == den && (q & 1))) ++q;
    return q;
}

bool isBlankOrControl(QChar c) { return c.isSpace() || c.unicode() < 32; }

QString trimBlanksAndControls(QString text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && isBlankOrControl(text[b])) ++b;
    while (e > b && isBlankOrControl(text[e - 1])) --e;
    return text.mid(b, e - b);
}

} // namespace

void ExchangeEngine::ComposePrinterRequest(TProtokol& send)
{
    // Steps that repeat the previous frame must send it unchanged, byte 2 included.
    const uint8_t previousByte2 = send.Data[2];
    send.Data[2] = 255;
    if (IdentityRequested) {
        system_.Task = 5;
        send.Object = 5, send.Method = 7, send.Length = 3;
        send.Data[0] = 5, send.Data[1] = 0;
        return;
    }
    switch (PrinterTask) {
    case 0: {
        system_.Task = 9;
        PollPosition = PollPosition > 1 ? 1 : PollPosition + 1;
        send.Object = 14, send.Method = 7, send.Length = 3;
        send.Data[0] = static_cast<uint8_t>(PrinterAddress);
        send.Data[1] = PollPosition == 2 ? 2 : 1;
        send.Data[2] = 255;
        break;
    }
    case 1: {
        send.Object = 14, send.Method = 5;
        const int p = PollPosition;
        if (p == 0) {
            system_.Task = 64;
            send.SetMessage(14, 5, send.Value, {7, 9, '6', '4', 0, 255});
        } else if (p >= 1 && p <= 6) {
            system_.Task = 9;
            send.SetMessage(14, 5, send.Value,
                            {7, static_cast<uint8_t>(p + 2), ClockDigits[2 * p - 1],
                             ClockDigits[2 * p - 2], 0, 255});
        } else if (p == 7) {
            system_.Task = 192;
            send.SetMessage(14, 5, send.Value, {7, 9, '1', '9', '2', 0, 255});
        } else if (p == 9) {
            system_.Task = 0;
            send.SetMessage(14, 5, send.Value, {7, 9, '0', 0, 255});
        } else {
            // Step 8 repeats the frame of step 7 and moves on to 9; beyond 9 the previous frame
            // goes again until an answer ends the job.
            if (p == 8) PollPosition = 9;
            send.Data[2] = previousByte2;
        }
        break;
    }
    case 2:
        send.Object = 24, send.Method = 3, send.Length = 3;
        send.Data[0] = static_cast<uint8_t>(PollPosition);
        send.Data[1] = 0, send.Data[2] = 255;
        break;
    case 3: {
        const int p = PollPosition;
        const int entry = p >= 64 ? p - 64 : p;
        send.Object = 24, send.Method = 2, send.Length = 4;
        send.Data[0] = static_cast<uint8_t>(p);
        send.Data[1] = entry >= 0 && entry < 64 ? static_cast<uint8_t>(PrinterHeader[entry] & 0xFF) : 0;
        send.Data[2] = 0, send.Data[3] = 255;
        break;
    }
    default: break;
    }
}

void ExchangeEngine::HandlePrinterAnswer(TProtokol& frame, int d0, int d1)
{
    switch (PrinterTask) {
    case 0: {
        const QString text = trimBlanksAndControls(text1251::decode(ExtractText(frame, 2))).left(64);
        if (d0 == PrinterAddress && d1 == 1) PrinterDateText = text;
        else PrinterTimeText = text;
        break;
    }
    case 1:
        if (PollPosition > 8) {
            PollPosition = 0;
            PrinterTask = 0;
            view_->SetGauge(0);
            view_->ShowPrinterStatus(QStringLiteral("Дата/время записаны в принтер."));
        } else {
            view_->SetGauge(PollPosition * 10 + 20);
            ++PollPosition;
        }
        break;
    case 2:
        if (frame.Object != 24) break;
        if (PollPosition >= 0 && PollPosition < 64) PrinterHeader[PollPosition] = frame.Value;
        if (PollPosition > 62) {
            view_->SetGauge(0);
            view_->ShowPrinterStatus(QStringLiteral("Заголовок прочитан из принтера."));
            PollPosition = 0;
            PrinterTask = 0;
            PrinterHeaderRead = true;
        } else {
            view_->SetGauge(roundHalfEven(PollPosition * 100 + 200, 64));
            ++PollPosition;
        }
        break;
    case 3:
        if (frame.Object != 24) break;
        if (PollPosition > 126) {
            view_->SetGauge(0);
            view_->ShowPrinterStatus(QStringLiteral("Заголовок записан в принтер."));
            PollPosition = 0;
            PrinterTask = 0;
        } else {
            view_->SetGauge(roundHalfEven(PollPosition * 100 + 200, 128));
            ++PollPosition;
        }
        break;
    default: break;
    }
}
