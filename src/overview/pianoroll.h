// The piano roll of an inspected tune: an SVG 1.1 picture of the stored
// tones as the device gets them, and of the tones a larger limit would add.
#pragma once

#include <cstdint>

#include "base/bytesink.h"
#include "overview/tunetones.h"

namespace tonwerk {

// Where the picture puts time and pitch, in whole pixels.
struct rollscale {
    std::uint64_t samplesperpixel = 0;   // 8 kHz periods across one pixel
    std::uint32_t plotleft = 0;          // x of the tune's start
    std::uint32_t plottop = 0;           // y of the highest melodic row
    std::uint8_t highestkey = 0;         // played key of the top melodic row
    std::uint8_t melodicrows = 0;        // whole octaves of played keys; 0 without melodic tones
    std::uint32_t lanetop = 0;           // y of the first percussion row
    std::uint16_t percussionkeys[256] = {};  // row of each key byte in the percussion lane, from 1; 0: none
};

// Pixels of one melodic row (a semitone) and of one percussion row.
inline constexpr std::uint32_t pitchrowheight = 5;
inline constexpr std::uint32_t lanerowheight = 8;

// The scale of the picture for the tones.
rollscale rollscaleof(const tunetones& tones);

// Writes the picture to the sink; false when a write failed.
bool writepianoroll(bytesink& sink, const tunetones& tones);

}  // namespace tonwerk
