// The synthesizer's sine: a quarter period of 4000 steps in a table, one full
// period being 16000 phase units.
#pragma once

#include <array>
#include <cstdint>

namespace tonwerk {

// Phase units in one sine period.
inline constexpr std::uint32_t sineperiod = 16000;
// Table steps in a quarter period.
inline constexpr std::uint16_t sinequarter = 4000;

// Entry i: the integer nearest to 32767 * sin(pi/2 * i / 4000), i = 0..4000.
extern const std::array<std::uint16_t, sinequarter + 1> sinetable;

// The sine of a phase in 16000ths of a period: -32767 .. 32767.
std::int16_t sinevalue(std::uint32_t phase);

}  // namespace tonwerk
