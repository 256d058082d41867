// Block arithmetic shared by every voice: attenuation and the saturating mix.
#pragma once

#include <cstdint>

namespace tonwerk {

// Attenuates count samples in place by hundredths of a dB, rounded to whole
// dB (halves up) and at most 60 dB, with one factor for the whole block.
void attenuateblock(std::int16_t* buffer, std::uint16_t count, std::uint16_t hundredths);

// Adds the block into the output, saturating; at the k-th clip the rest of the
// block is lowered by k dB more. Returns the number of clips.
std::uint16_t mixadd(std::int16_t* output, std::int16_t* block, std::uint16_t count);

}  // namespace tonwerk
