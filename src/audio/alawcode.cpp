#include "audio/alawcode.h"

#include <array>

namespace tonwerk {

namespace {

// Magnitudes of the sample's upper 12 bits, sign apart.
constexpr int largestmagnitude = 2047;
// Magnitudes below this are looked up one by one; above, in steps of 16.
constexpr int finesize = 256;
constexpr int coarsesize = (largestmagnitude + 1) / 16;

// The 7-bit code (segment × 16 + step) of a 12-bit magnitude: below 32 the
// magnitude itself, above it segment s covers 2^(s+3) .. 2^(s+4) - 1.
constexpr std::uint8_t segmentcode(int magnitude) {
    if (magnitude < 32)
        return static_cast<std::uint8_t>(magnitude);
    int segment = 2;
    while (magnitude >= (1 << (segment + 4)))
        ++segment;
    return static_cast<std::uint8_t>(segment * 16 + ((magnitude >> (segment - 1)) & 15));
}

constexpr std::array<std::uint8_t, finesize> finetable = [] {
    std::array<std::uint8_t, finesize> table{};
    for (int m = 0; m < finesize; ++m)
        table[m] = segmentcode(m);
    return table;
}();

// Indexed by magnitude / 16; the first entries stand for the fine range and stay 0.
constexpr std::array<std::uint8_t, coarsesize> coarsetable = [] {
    std::array<std::uint8_t, coarsesize> table{};
    for (int m = finesize; m <= largestmagnitude; m += 16)
        table[m / 16] = segmentcode(m);
    return table;
}();

}  // namespace

std::uint8_t alawcode(std::int16_t sample) {
    const int upper = sample >> 4;  // arithmetic: rounds toward minus infinity
    const std::uint8_t mask = upper >= 0 ? 0xD5 : 0x55;
    int magnitude = upper >= 0 ? upper : -upper;
    if (magnitude > largestmagnitude)
        magnitude = largestmagnitude;  // only -32768..-32753 reach 2048
    const std::uint8_t code = magnitude < finesize ? finetable[magnitude] : coarsetable[magnitude >> 4];
    return static_cast<std::uint8_t>(code ^ mask);
}

}  // namespace tonwerk
