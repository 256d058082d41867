#include "audio/alawblock.h"

#include <algorithm>
#include <bit>

namespace tonwerk {

namespace {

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
    // Segment s ends at 2^(8+s) - 1, so above 255 the segment is the bit
    // length less 8; found without branches, which sample data defeat.
    const int bits = std::bit_width(static_cast<std::uint32_t>(magnitude));
    return static_cast<std::uint8_t>(magnitude <= 255 ? 0 : std::min(bits - 8, 8));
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
