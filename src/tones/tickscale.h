// Conversion of MIDI ticks into periods of the 8 kHz sample clock.
#pragma once

#include <cstdint>

namespace tonwerk {

// Ticks to 8 kHz periods at one tempo and time base, rounded to nearest:
// (ticks × tempo × 8 + 500 × time base) / (1000 × time base).
class tickscale {
public:
    // A scale for microsperquarter µs per quarter note and ticksperquarter (above 0) ticks.
    tickscale(std::uint32_t microsperquarter, std::uint16_t ticksperquarter);

    // Periods for the ticks; results above the 32-bit range give 4,294,967,295.
    std::uint32_t samples(std::uint32_t ticks) const;

    std::uint32_t tempo() const { return tempo_; }
    std::uint16_t timebase() const { return timebase_; }

private:
    std::uint32_t tempo_;
    std::uint16_t timebase_;
    std::uint64_t factor_;     // tempo × 8: a quarter note in 8 kHz periods, times 1000
    std::uint64_t rounding_;   // half the divisor
    std::uint64_t divisor_;    // 1000 × time base
    std::uint64_t maxticks_;   // largest tick count whose product fits in 64 bits
};

}  // namespace tonwerk
