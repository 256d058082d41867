#include "audio/alawcode.h"

namespace tonwerk {

namespace {

// The code of a 12-bit magnitude: below 32 the magnitude itself, above it
// segment s covers 2^(s+3) .. 2^(s+4) - 1 in 16 steps.
constexpr std::uint8_t segmentcode(int magnitude) {
    if (magnitude < 32)
        return static_cast<std::uint8_t>(magnitude);
    int segment = 2;
    while (magnitude >= (1 << (segment + 4)))
        ++segment;
    return static_cast<std::uint8_t>(segment * 16 + ((magnitude >> (segment - 1)) & 15));
}

}  // namespace

constexpr std::array<std::uint8_t, alawfinesize> alawfine = [] {
    std::array<std::uint8_t, alawfinesize> table{};
    for (int m = 0; m < alawfinesize; ++m)
        table[m] = segmentcode(m);
    return table;
}();

constexpr std::array<std::uint8_t, (alawlargest + 1) / 16> alawcoarse = [] {
    std::array<std::uint8_t, (alawlargest + 1) / 16> table{};
    for (int m = alawfinesize; m <= alawlargest; m += 16)
        table[m / 16] = segmentcode(m);
    return table;
}();

}  // namespace tonwerk
