// The sample timing that every stage shares: the rate of every wave and the
// block in which the program renders and writes one.
#pragma once

#include <cstdint>

namespace tonwerk {

// Samples per second of every wave: the device plays 8 kHz.
inline constexpr std::uint32_t samplerate = 8000;
// Samples per millisecond: the 1000 is milliseconds per second.
inline constexpr std::uint32_t samplespermilli = samplerate / 1000;

// Samples per rendered block: 0.12 seconds. The renderers may be called with
// other counts; the program's calls and the synthesizer's room for a voice's
// last call take this one.
inline constexpr std::uint16_t blocksamples = 960;

}  // namespace tonwerk
