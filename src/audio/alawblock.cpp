#include "audio/alawblock.h"

#include <algorithm>
#include <array>

namespace tonwerk {

namespace {

// Magnitudes of a sample, -32768's included, in steps of 16.
constexpr int blocksteps = 32768 / 16 + 1;

// The 7-bit code (segment × 16 + step) of each magnitude / 16: a segment's
// step takes the magnitude's bits from the fifth upward, so the 16
// magnitudes of one step of 16 share their code.
constexpr std::array<std::uint8_t, blocksteps> blockcodes = [] {
    std::array<std::uint8_t, blocksteps> table{};
    for (int k = 0; k < blocksteps; ++k) {
        const std::int32_t magnitude = k * 16;
        const std::uint8_t segment = alawseg(magnitude);
        const int shift = segment < 2 ? 4 : segment + 3;
        table[static_cast<std::size_t>(k)] =
            segment == 8 ? 0x7F : static_cast<std::uint8_t>(segment * 16 + ((magnitude >> shift) & 15));
    }
    return table;
}();

std::uint8_t alawbyte(std::int16_t sample) {
    // 0xD5 for a sample of sign bit 0, 0x55 for one of sign bit 1, formed
    // from the sign bit itself: audio signs defeat a branch.
    const auto sign = static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> 15);
    const auto mask = static_cast<std::uint8_t>(0x55 | ((sign ^ 1) << 7));
    const std::int32_t magnitude = sample >= 0 ? sample : -std::int32_t{sample};
    return static_cast<std::uint8_t>(blockcodes[static_cast<std::size_t>(magnitude >> 4)] ^ mask);
}

}  // namespace

std::uint16_t alawblock(std::uint8_t* output, std::uint16_t capacity, const std::int16_t* input, std::uint16_t insize) {
    const std::uint16_t count = std::min<std::uint16_t>(capacity, insize / 2);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::int16_t sample = input[i];
        output[i] = alawbyte(sample);
    }
    return static_cast<std::uint16_t>(count * 2);
}

}  // namespace tonwerk
