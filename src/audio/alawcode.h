// Linear 16-bit to A-law coding by table lookup, one sample at a time.
#pragma once

#include <cstdint>

namespace tonwerk {

// The A-law byte of the sample: its upper 12 bits coded as sign and magnitude.
std::uint8_t alawcode(std::int16_t sample);

}  // namespace tonwerk
