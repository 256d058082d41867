// The one recording the synthesizer holds: a struck cymbal.
#pragma once

#include <cstdint>

#include "synth/voices/samplegen.h"

namespace tonwerk {

// Samples in the drum recording (1.545 s).
inline constexpr std::uint16_t drumlength = 12360;

// The cymbal recording played for the cymbal keys.
extern const samplereference drumsample;

}  // namespace tonwerk
