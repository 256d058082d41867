// Linear 16-bit to A-law coding of a whole buffer by the segment of each magnitude.
#pragma once

#include <cstdint>

namespace tonwerk {

// The A-law segment 0..7 of a magnitude 0..32767, or 8 above that.
std::uint8_t alawseg(std::int32_t magnitude);

// Codes min(capacity, insize / 2) samples, sample i to output byte i, and
// returns the input bytes consumed. output may be input itself: byte i is
// written only after sample i has been read.
std::uint16_t alawblock(std::uint8_t* output, std::uint16_t capacity, const std::int16_t* input, std::uint16_t insize);

}  // namespace tonwerk
