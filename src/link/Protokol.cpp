/*
 * Turns the message fields into outgoing frames and parses incoming bytes back into the same
 * fields, so a received frame overwrites a composed one. Received bytes wait in a 256-byte ring
 * whose uint8_t indices wrap on their own. NextFrame stops after each complete frame and must be
 * called again for the next one.
 */
#include "link/Protokol.h"

#include "link/ProtocolNames.h"
#include "link/Serial.h"

std::vector<uint8_t> TProtokol::Encode(uint8_t start, uint8_t second)
{
    const int n = DataBytes();
    std::vector<uint8_t> frame;
    frame.reserve(EmptyFrameBytes + n);
    frame = {start,
             second,
             Object,
             Method,
             static_cast<uint8_t>(Value & 0xFF),
             static_cast<uint8_t>(Value >> 8),
             Length};
    uint8_t sum = 0;
    // Starts at 1 because the start byte is outside the checksum. For example, CA 01 02 03 34 12
    // 00 gives 1+2+3+0x34+0x12 = 0x4C, sent as the last byte.
    for (size_t i = 1; i < frame.size(); ++i)
        sum += frame[i];
    for (int i = 0; i < n; ++i) {
        frame.push_back(Data[i]);
        sum += Data[i];
    }
    frame.push_back(sum);
    Sum = sum;
    return frame;
}

bool TProtokol::Send(TSerial& port, uint8_t start, uint8_t second)
{
    const std::vector<uint8_t> frame = Encode(start, second);
    const auto written = port.Write(frame.data(), static_cast<uint16_t>(frame.size()));
    // True only when the port took the whole frame.
    return written == frame.size();
}

bool TProtokol::SendRequest(TSerial& port)
{
    return Send(port, RequestStart, Address);
}

bool TProtokol::SendReply(TSerial& port)
{
    return Send(port, ReplyStart, ReplyAddress);
}

void TProtokol::SetMessage(uint8_t object, uint8_t method, uint16_t value,
                           std::initializer_list<uint8_t> data)
{
    Object = object;
    Method = method;
    Value = value;
    // Only bits 0..5 are kept, so the flag bits are cleared.
    Length = static_cast<uint8_t>(data.size() & 0x3F);
    int i = 0;
    for (uint8_t b : data) {
        if (i > MaxData) break;
        Data[i++] = b;
    }
}

bool TProtokol::PutByte(uint8_t byte)
{
    // One slot always stays free so that a full ring never looks empty; bytes from the mark on
    // belong to a frame still being assembled and must not be overwritten.
    if (static_cast<uint8_t>(WriteIndex + 1) == Mark) return false;
    Ring[WriteIndex++] = byte;
    return true;
}

bool TProtokol::NextFrame()
{
    while (ReadIndex != WriteIndex) {
        const uint8_t c = Ring[ReadIndex];
        switch (State) {
        case 0:
            if (c == RequestStart || c == ReplyStart) {
                RequestKind = (c == RequestStart);
                // This is minus the start byte, so the addition at the loop's end brings the
                // running sum back to 0: 0x36 + 0xCA wraps to 0.
                Sum = static_cast<uint8_t>(-c);
            } else {
                Mark = ReadIndex;
                // State 255 wraps to 0 at the loop's end, so the next byte is tried as a start.
                State = 255;
            }
            break;
        case 1:
            if (c == Line::Address::Analyser || c == Line::Address::Other) {
                // a valid address: counted in the sum, not kept
            } else if (c == RequestStart || c == ReplyStart) {
                RequestKind = (c == RequestStart);
                Sum = static_cast<uint8_t>(-c);
                // A start byte in the address position begins a new frame, and state 0 becomes 1
                // at the loop's end.
                State = 0;
            } else {
                Mark = ReadIndex;
                State = 255;
            }
            break;
        case 2:
            Object = c;
            break;
        case 3:
            Method = c;
            break;
        case 4:
            Value = c;
            break;
        case 5:
            // The high byte comes second: 0x34 then 0x12 give 0x1234.
            Value = static_cast<uint16_t>(Value + 256 * c);
            break;
        case 6:
            Length = c;
            DataCount = 0;
            break;
        case 7:
            // Stepping back here and forward at the loop's end keeps the state at 7 until every
            // announced data byte is in. The byte after them is the checksum.
            if (DataCount < (Length & 0x3F)) {
                Data[DataCount++] = c;
                --State;
                break;
            }
            // This return skips the loop's end, so the checksum byte is not summed and the next
            // call starts cleanly at state 0.
            if (c == Sum) {
                ++ReadIndex;
                Mark = ReadIndex;
                if (Length > 0x40) Value = 0;
                State = 0;
                return true;
            }
            // Bad checksum: go back to just after the mark, so every byte of the rejected frame
            // after the first is looked at again as a possible start byte.
            ++ChecksumErrors;
            ReadIndex = Mark;
            ++Mark;
            State = 255;
            break;
        default:
            State = 255;
            break;
        }
        // Each parsed byte that did not end a frame joins the running sum and moves the state on.
        Sum = static_cast<uint8_t>(Sum + c);
        ++ReadIndex;
        ++State;
    }
    // The ring is exhausted with no complete frame. The state and sum persist, so the next call
    // continues the partial frame.
    return false;
}
