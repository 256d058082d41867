// Sine periods attenuated by whole dB, shared by every sine voice at that
// level, so that a voice's level costs nothing per sample.
#pragma once

#include <cstdint>

namespace tonwerk {

// The whole dB by which a voice's level attenuates its blocks: level × 100
// hundredths (cut to 16 bits) rounded as the attenuation rounds them, 0 to 60.
std::uint16_t leveldb(std::uint16_t level);

// Builds the period at db whole dB if it does not exist yet; a table that
// cannot be allocated is left out. Called when a note starts, never while rendering.
void preparelevelsine(std::uint16_t db);

// The sine period (16000 entries) attenuated by db whole dB: the plain
// period at 0 dB, null when it has not been built.
const std::int16_t* levelsine(std::uint16_t db);

}  // namespace tonwerk
