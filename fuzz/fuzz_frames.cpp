// Arbitrary bytes from the line, in arbitrary chunks: the parser must stay inside its buffers and
// every frame it accepts must carry a correct checksum.
#include "link/ProtocolNames.h"
#include "link/Protokol.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TProtokol rx;
    size_t i = 0;
    while (i < size) {
        // The first byte of each chunk says how many line bytes follow it.
        const size_t want = data[i] % 80;
        ++i;
        const size_t chunk = std::min<size_t>(want, size - i);
        for (size_t k = 0; k < chunk; ++k) {
            if (!rx.PutByte(data[i + k])) break; // full ring: the receive cycle would stop here
        }
        i += chunk;
        while (rx.NextFrame()) {
            const int n = rx.DataBytes();
            const uint8_t end = rx.ReadIndex; // one past the checksum
            const uint8_t start = static_cast<uint8_t>(end - (8 + n));
            const uint8_t first = rx.Ring[start];
            const uint8_t second = rx.Ring[static_cast<uint8_t>(start + 1)];
            if (first != TProtokol::RequestStart && first != TProtokol::ReplyStart) abort();
            if (second != Line::Address::Analyser && second != Line::Address::Other) abort();
            uint8_t sum = 0;
            for (int k = 1; k < 7 + n; ++k)
                sum += rx.Ring[static_cast<uint8_t>(start + k)];
            if (sum != rx.Ring[static_cast<uint8_t>(end - 1)]) abort();
            if (rx.Object != rx.Ring[static_cast<uint8_t>(start + 2)]) abort();
            for (int k = 0; k < n; ++k)
                if (rx.Data[k] != rx.Ring[static_cast<uint8_t>(start + 7 + k)]) abort();
            if (rx.State != 0 || rx.Mark != rx.ReadIndex) abort();
        }
    }
    return 0;
}
