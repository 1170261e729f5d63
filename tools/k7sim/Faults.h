#pragma once
// A noisy line: what happens to the simulator's answers on their way to the program. Each byte
// may be corrupted or lost, and a burst of random bytes may go out before an answer. Faults act on
// the answers only, so a test sees them as the program's receiver does (damaged frames counted,
// resynchronisation); requests always reach the instrument intact.

#include <cstdint>
#include <random>
#include <vector>

namespace k7sim {

struct FaultRates {
    double corrupt = 0; // chance per byte that it arrives changed
    double drop = 0;    // chance per byte that it does not arrive
    double garbage = 0; // chance per answer that a burst of random bytes goes out before it
    bool Any() const { return corrupt > 0 || drop > 0 || garbage > 0; }
};

class Faults {
public:
    // Bursts stay far below the program's 255-byte receive ring, so even an unpaced burst and
    // the answer after it fit in one receive tick.
    static constexpr int MaxBurst = 32;

    struct Counts {
        int corrupted = 0;
        int dropped = 0;
        int bursts = 0;
        int burstBytes = 0;
    };

    Faults(FaultRates rates, uint32_t seed) : rates_(rates), random_(seed) {}

    // The bytes that go out in place of the frame.
    std::vector<uint8_t> Apply(const std::vector<uint8_t>& frame);

    const Counts& Total() const { return total_; }
    const Counts& Last() const { return last_; } // of the last Apply

private:
    bool Chance(double p)
    {
        return p > 0 && std::uniform_real_distribution<double>(0, 1)(random_) < p;
    }
    uint8_t RandomByte() { return static_cast<uint8_t>(random_()); }

    FaultRates rates_;
    std::mt19937 random_;
    Counts total_;
    Counts last_;
};

} // namespace k7sim
