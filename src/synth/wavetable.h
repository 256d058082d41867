// Random wave tables of the plucked-string and noise voices.
#pragma once

#include <cstdint>

namespace tonwerk {

// Table positions a voice holds: one period at 3.0 Hz and above.
inline constexpr std::uint16_t wavetablesize = 3000;

// A random table entry from the shared sequence: -1 .. 32767.
std::int16_t randomentry();

// Fills count entries with random entries, in order.
void randomtable(std::int16_t* table, std::uint16_t count);

// Removes the mean of count entries and scales them to a peak of 32767.
void normalisetable(std::int16_t* table, std::uint16_t count);

// normalisetable for entries whose sum the caller formed while writing them.
void normalisesummed(std::int16_t* table, std::uint16_t count, std::int32_t sum);

// out[k] = (in[k] + in[k - 1]) / 2 for count entries of a period, the first
// paired with the last; returns the sum of the averages. out is not in.
std::int32_t averagepairs(std::int16_t* out, const std::int16_t* in, std::uint16_t count);

}  // namespace tonwerk
