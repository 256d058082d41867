// One tone of a tune as the device, the include file and the renderers see it.
#pragma once

#include <cstdint>

namespace tonwerk {

// Instrument class, loudness step, pitch, time to the next tone's start and
// time the tone sounds; times in 8 kHz sample periods.
struct tonerec {
    std::uint8_t instclass;   // 0..11
    std::uint8_t level;       // 0..15, velocity / 8
    std::uint16_t freq;       // tenths of a hertz; key number on the percussion channel
    std::uint16_t delay;      // samples until the next tone starts
    std::uint16_t duration;   // samples the tone sounds
};
static_assert(sizeof(tonerec) == 8, "a tone record is 8 bytes");

// Loudness step 0..15 of a note-on velocity 0..127: the velocity divided by 8.
constexpr std::uint8_t levelof(std::uint8_t velocity) {
    return static_cast<std::uint8_t>(velocity >> 3);
}

}  // namespace tonwerk
