// Arbitrary answers to a method call of the structure page ("OLD" mechanism), read by arbitrary
// parameter lists: the reader may not crash or read outside the frame's 64 data bytes, shows one
// value per row it was asked for, and each value fits its parameter's type.
#include "link/MethodCall.h"
#include "link/ProtocolNames.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t Head = 3 + TMetod::MaxParameters;
    if (size < Head) return 0;
    TMetod method;
    const int rows = static_cast<int8_t>(data[0]) % 12;        // also no rows, or fewer than 0
    method.ParameterCount = static_cast<int8_t>(data[1]) % 12; // also a count out of its range
    for (int i = 0; i < TMetod::MaxParameters; ++i)
        method.Parameters[i].Type = data[3 + i] % 9; // also types no file has
    TProtokol frame;
    frame.Value = static_cast<uint16_t>(data[2] * 257);
    std::memcpy(frame.Data, data + Head, std::min(size - Head, sizeof frame.Data));

    const CallResult r = ReadCallResult(frame, method, rows);
    const int shown =
        std::min(std::clamp(method.ParameterCount, 0, TMetod::MaxParameters), std::max(rows, 0));
    if (qsizetype(r.Values.size()) != shown) abort();
    if (r.Value != QString::number(frame.Value)) abort();
    bool anyText = false;
    for (int row = 0; row < shown; ++row) {
        const std::optional<QString>& value = r.Values[row];
        if (!value) continue;
        bool ok = false;
        switch (method.Parameters[row].Type) {
        case Line::Parameter::Byte:
            if (value->toUInt(&ok) > 255 || !ok) abort();
            break;
        case Line::Parameter::Word:
            if (value->toUInt(&ok) > 65535 || !ok) abort();
            break;
        case Line::Parameter::Long:
            value->toInt(&ok);
            if (!ok) abort();
            break;
        case Line::Parameter::Text:
            anyText = true;
            if (*value != r.Text && row + 1 == shown) abort();
            if (value->size() > TProtokol::MaxData + 1) abort();
            for (QChar c : *value)
                if (c.unicode() < 10) abort();
            break;
        default:
            abort(); // a type the reader does not know shows nothing
        }
    }
    if (!anyText && !r.Text.isEmpty()) abort();
    return 0;
}
