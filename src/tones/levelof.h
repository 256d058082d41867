// Loudness step of a note from its MIDI velocity.
#pragma once

#include <cstdint>

namespace tonwerk {

// Loudness step 0..15 of a note-on velocity 0..127: the velocity divided by 8.
std::uint8_t levelof(std::uint8_t velocity);

}  // namespace tonwerk
