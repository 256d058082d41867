#include "audio/alawblock.h"

#include <algorithm>

namespace tonwerk {

namespace {

// Upper bound of each segment: 2^(8+s) - 1.
constexpr std::int32_t segmentend[8] = {255, 511, 1023, 2047, 4095, 8191, 16383, 32767};

std::uint8_t alawbyte(std::int16_t sample) {
    const std::uint8_t mask = sample >= 0 ? 0xD5 : 0x55;
    const std::int32_t magnitude = sample >= 0 ? sample : -std::int32_t{sample};
    const std::uint8_t segment = alawseg(magnitude);
    if (segment == 8)
        return static_cast<std::uint8_t>(0x7F ^ mask);
    const int shift = segment < 2 ? 4 : segment + 3;
    return static_cast<std::uint8_t>((segment * 16 + ((magnitude >> shift) & 15)) ^ mask);
}

}  // namespace

std::uint8_t alawseg(std::int32_t magnitude) {
    std::uint8_t segment = 0;
    while (segment < 8 && magnitude > segmentend[segment])
        ++segment;
    return segment;
}

std::uint16_t alawblock(std::uint8_t* output, std::uint16_t capacity, const std::int16_t* input, std::uint16_t insize) {
    const std::uint16_t count = std::min<std::uint16_t>(capacity, insize / 2);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::int16_t sample = input[i];
        output[i] = alawbyte(sample);
    }
    return static_cast<std::uint16_t>(count * 2);
}

}  // namespace tonwerk
