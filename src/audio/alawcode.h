// Linear 16-bit to A-law coding by table lookup, one sample at a time.
#pragma once

#include <array>
#include <cstdint>

namespace tonwerk {

// Magnitudes of a sample's upper 12 bits, sign apart.
inline constexpr int alawlargest = 2047;
// Magnitudes below this are looked up one by one; above, in steps of 16.
inline constexpr int alawfinesize = 256;

// The 7-bit code (segment × 16 + step) of each magnitude below alawfinesize,
// and of each magnitude / 16 above it (the first 16 entries stay 0).
extern const std::array<std::uint8_t, alawfinesize> alawfine;
extern const std::array<std::uint8_t, (alawlargest + 1) / 16> alawcoarse;

// The A-law byte of the sample: its upper 12 bits coded as sign and magnitude.
inline std::uint8_t alawcode(std::int16_t sample) {
    const int upper = sample >> 4;  // arithmetic: rounds toward minus infinity
    const std::uint8_t mask = upper >= 0 ? 0xD5 : 0x55;
    int magnitude = upper >= 0 ? upper : -upper;
    if (magnitude > alawlargest)
        magnitude = alawlargest;  // only -32768..-32753 reach 2048
    const std::uint8_t code = magnitude < alawfinesize ? alawfine[magnitude] : alawcoarse[magnitude >> 4];
    return static_cast<std::uint8_t>(code ^ mask);
}

}  // namespace tonwerk
