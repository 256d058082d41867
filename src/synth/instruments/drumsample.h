// The one recording the synthesizer holds: a struck cymbal.
#pragma once

#include <cstdint>

namespace tonwerk {

// A recording of signed 16-bit samples at 8000 samples per second, not owned.
struct samplereference {
    const std::int16_t* samples;
    std::uint16_t count;
};

// Samples in the drum recording (1.545 s).
inline constexpr std::uint16_t drumlength = 12360;

// The cymbal recording played for the cymbal keys.
extern const samplereference drumsample;

}  // namespace tonwerk
