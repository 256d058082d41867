// Linear 16-bit to A-law coding of a whole buffer by the segment of each
// magnitude, looked up in steps of 16.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

namespace tonwerk {

// The A-law segment 0..7 of a magnitude 0..32767, or 8 above that: segment s
// ends at 2^(8+s) - 1, so above 255 it is the bit length less 8.
constexpr std::uint8_t alawseg(std::int32_t magnitude) {
    const int bits = std::bit_width(static_cast<std::uint32_t>(magnitude));
    return static_cast<std::uint8_t>(magnitude <= 255 ? 0 : std::min(bits - 8, 8));
}

// Codes min(capacity, insize / 2) samples, sample i to output byte i, and
// returns the input bytes consumed. output may be input itself: byte i is
// written only after sample i has been read.
std::uint16_t alawblock(std::uint8_t* output, std::uint16_t capacity, const std::int16_t* input, std::uint16_t insize);

}  // namespace tonwerk
