// Attenuation of samples in decibels through a whole-dB factor table, shared
// by the ring tone generator and the synthesizer.
#pragma once

#include <array>
#include <cstdint>

namespace tonwerk {

// Factors 10^(n/20) scaled by 10000, for n = 0..60 dB.
inline constexpr int dbsteps = 61;
extern const std::uint32_t dbtable[dbsteps];

// Factor for n whole dB: the table entry, or the 60 dB entry beyond the table.
std::uint32_t dbfactor(std::uint16_t n);

// dbreciprocal[n] / 2^dbreciprocalshift is 10000 / dbtable[n], rounded up so
// finely that multiplying a 16-bit magnitude by it and shifting gives exactly
// the truncated quotient magnitude × 10000 / dbtable[n].
inline constexpr int dbreciprocalshift = 40;
extern const std::array<std::uint64_t, dbsteps> dbreciprocal;

// The sample attenuated by hundredths of a dB, rounded to whole dB (halves up),
// at most 60 dB; 0 leaves the sample as it is. Equals sample × 10000 /
// dbfactor(dB), the quotient truncated toward zero.
inline std::int16_t attenuate(std::int16_t sample, std::uint16_t hundredths) {
    if (hundredths == 0)
        return sample;
    const int db = (hundredths + 50) / 100;
    const std::uint64_t reciprocal = dbreciprocal[db < dbsteps ? db : dbsteps - 1];
    const auto magnitude = static_cast<std::uint64_t>(sample < 0 ? -std::int32_t{sample} : std::int32_t{sample});
    const auto quotient = static_cast<std::int32_t>((magnitude * reciprocal) >> dbreciprocalshift);
    return static_cast<std::int16_t>(sample < 0 ? -quotient : quotient);
}

}  // namespace tonwerk
