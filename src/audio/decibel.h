// Attenuation of samples in decibels through a whole-dB factor table, shared
// by the ring tone generator and the synthesizer.
#pragma once

#include <cstdint>

namespace tonwerk {

// Factors 10^(n/20) scaled by 10000, for n = 0..60 dB.
inline constexpr int dbsteps = 61;
extern const std::uint32_t dbtable[dbsteps];

// Factor for n whole dB: the table entry, or the 60 dB entry beyond the table.
std::uint32_t dbfactor(std::uint16_t n);

// The sample attenuated by hundredths of a dB, rounded to whole dB (halves up),
// at most 60 dB; 0 leaves the sample as it is.
std::int16_t attenuate(std::int16_t sample, std::uint16_t hundredths);

}  // namespace tonwerk
