// Conversion of MIDI ticks into periods of the 8 kHz sample clock.
#pragma once

#include <cstdint>

namespace tonwerk {

// Playing speed in percent of the tune's own tempo.
inline constexpr std::uint16_t fullspeed = 100;

// Ticks to 8 kHz periods at one tempo, time base and speed, rounded to nearest:
// (ticks × tempo × 800 + 500 × time base × speed) / (1000 × time base × speed),
// which at full speed is (ticks × tempo × 8 + 500 × time base) / (1000 × time base).
class tickscale {
public:
    // A scale for microsperquarter µs per quarter note, ticksperquarter (above 0)
    // ticks and speed (above 0) percent of that tempo.
    tickscale(std::uint32_t microsperquarter, std::uint16_t ticksperquarter, std::uint16_t speed);

    // Periods for the ticks; results above the 32-bit range give 4,294,967,295.
    std::uint32_t samples(std::uint32_t ticks) const;

    std::uint32_t tempo() const { return tempo_; }
    std::uint16_t timebase() const { return timebase_; }

private:
    std::uint32_t tempo_;
    std::uint16_t timebase_;
    std::uint64_t factor_;     // tempo × 800: a quarter note in 8 kHz periods, times 100,000
    std::uint64_t rounding_;   // half the divisor
    std::uint64_t divisor_;    // 1000 × time base × speed
};

}  // namespace tonwerk
