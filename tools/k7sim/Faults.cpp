#include "Faults.h"

namespace k7sim {

std::vector<uint8_t> Faults::Apply(const std::vector<uint8_t>& frame)
{
    last_ = {};
    std::vector<uint8_t> out;
    out.reserve(frame.size() + MaxBurst);
    if (Chance(rates_.garbage)) {
        const int n = std::uniform_int_distribution<int>(1, MaxBurst)(random_);
        for (int i = 0; i < n; ++i)
            out.push_back(RandomByte());
        ++last_.bursts;
        last_.burstBytes += n;
    }
    for (uint8_t byte : frame) {
        if (Chance(rates_.drop)) {
            ++last_.dropped;
            continue;
        }
        if (Chance(rates_.corrupt)) {
            // Flip at least one bit, so a corrupted byte is never the byte itself.
            byte ^= static_cast<uint8_t>(std::uniform_int_distribution<int>(1, 255)(random_));
            ++last_.corrupted;
        }
        out.push_back(byte);
    }
    total_.corrupted += last_.corrupted;
    total_.dropped += last_.dropped;
    total_.bursts += last_.bursts;
    total_.burstBytes += last_.burstBytes;
    return out;
}

} // namespace k7sim
