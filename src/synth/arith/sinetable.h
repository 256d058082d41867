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

// The quarter table unfolded over a whole period, for lookups without folding.
extern const std::array<std::int16_t, sineperiod> wholesine;

// The sine of a phase in 16000ths of a period: -32767 .. 32767.
inline std::int16_t sinevalue(std::uint32_t phase) {
    return wholesine[phase % sineperiod];
}

// Calls each(i, sinevalue(step * (first + i))) for i = 0 .. count - 1, the
// products taken in 32 bits as sinevalue's callers form them; the phase is
// advanced by addition while the products do not wrap.
template <class Each>
void sweepsine(std::uint32_t step, std::uint32_t first, std::uint16_t count, Each&& each) {
    const std::uint32_t start = step * first;
    if (count == 0)
        return;
    if (std::uint64_t{start} + std::uint64_t{step} * (count - 1u) > UINT32_MAX) {
        for (std::uint16_t i = 0; i < count; ++i)
            each(i, sinevalue(step * (first + i)));
        return;
    }
    const std::uint32_t advance = step % sineperiod;
    std::uint32_t phase = start % sineperiod;
    for (std::uint16_t i = 0; i < count; ++i) {
        each(i, wholesine[phase]);
        phase += advance;
        if (phase >= sineperiod)
            phase -= sineperiod;
    }
}

namespace plain {

// out[k] = wholesine[k × advance mod sineperiod] for length samples, advance
// below sineperiod and length at most sineperiod; out has room for them
// rounded up to whole chunks.
inline void sinesteps(std::int16_t* out, std::uint32_t advance, std::uint16_t length) {
    // The products stay below 2^32, so sweepsine advances the phase by addition.
    sweepsine(advance, 0, length, [out](std::uint16_t k, std::int16_t s) { out[k] = s; });
}

}  // namespace plain

}  // namespace tonwerk
