#pragma once
// One message of the analyser's line protocol and the frame codec around it.
//
// Frame on the line: start byte (0xCA request, 0xFA reply), address, object, method, value low,
// value high, length byte (bits 0..5 = number of data bytes), data, checksum = sum of every byte
// after the start byte, modulo 256. Nothing else delimits a frame, so the receiver resynchronises
// on the checksum alone.

#include <algorithm>
#include <cstdint>
#include <vector>

class TSerial;

class TProtokol {
public:
    static constexpr uint8_t RequestStart = 0xCA;
    static constexpr uint8_t ReplyStart = 0xFA;
    static constexpr int MaxData = 63;

    // Message fields.
    uint8_t Address = 0; // second byte of 0xCA frames we send
    uint8_t Object = 0;
    uint8_t Method = 0;
    uint16_t Value = 0; // low byte first on the line; read as signed where a sign matters
    uint8_t Length = 0; // bits 0..5 data count, bits 6..7 flags
    uint8_t Data[64] = {};

    // Codec state.
    uint8_t Sum = 0;   // send: the checksum sent last; receive: running sum
    uint8_t State = 0; // receive state 0..7
    int32_t DataCount = 0;
    int32_t ChecksumErrors = 0;
    uint8_t Mark = 0;         // oldest ring byte that may still be needed
    uint8_t WriteIndex = 0;   // where the next received byte goes
    uint8_t ReadIndex = 0;    // next byte to parse
    bool RequestKind = false; // the frame being received began with 0xCA
    uint8_t ReplyAddress = 0; // second byte of 0xFA frames we send
    uint8_t Ring[256] = {};

    // A frame without data: start, address, object, method, value (2), length and sum.
    static constexpr int EmptyFrameBytes = 8;
    int DataBytes() const { return Length & 0x3F; }
    int FrameBytes() const { return EmptyFrameBytes + DataBytes(); }
    int16_t SignedValue() const { return static_cast<int16_t>(Value); }

    // Composes the message as a frame. Only the data bytes the length byte announces to a
    // receiver (bits 0..5) are sent, so the frame always delimits itself the same way on both ends.
    std::vector<uint8_t> Encode(uint8_t start, uint8_t second);

    bool SendRequest(TSerial& port);
    bool SendReply(TSerial& port);

    bool PutByte(uint8_t byte);
    bool NextFrame();

    // Forgets every byte in the ring and any frame begun; the error count stays.
    void DiscardReceived()
    {
        Mark = ReadIndex = WriteIndex;
        State = 0;
        DataCount = 0;
    }

    // How many more bytes the frame being read needs at least before it can be complete, once
    // every received byte has been parsed: 1 while hunting for a start byte (any byte may be one),
    // the rest of the header and the sum after a start, the rest of the data and the sum after
    // the length.
    int BytesToComplete() const
    {
        if (State >= 1 && State <= 6) return EmptyFrameBytes - State;
        if (State == 7) return std::max(DataBytes() - DataCount, 0) + 1;
        return 1;
    }

    // Bytes stored in the ring and not yet given up (from the mark to the write index).
    int Held() const { return static_cast<uint8_t>(WriteIndex - Mark); }

    // Sets the message in one call; handy for composing requests.
    void SetMessage(uint8_t object, uint8_t method, uint16_t value,
                    std::initializer_list<uint8_t> data);

private:
    bool Send(TSerial& port, uint8_t start, uint8_t second);
};
