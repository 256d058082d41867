// Pitch of a MIDI key in tenths of a hertz, folded into the six octaves the
// device plays (C2 to B7).
#pragma once

#include <array>
#include <cstdint>

namespace tonwerk {

// Lowest and highest MIDI key of the note frequency table.
inline constexpr std::uint8_t lowestkey = 36;
inline constexpr std::uint8_t highestkey = 107;
// MIDI keys in an octave.
inline constexpr unsigned keysperoctave = 12;

// Tenths of a hertz for the keys lowestkey..highestkey, equal temperament with A4 = 440 Hz.
extern const std::array<std::uint16_t, highestkey - lowestkey + 1> notefreqtable;

// The key moved by octaves into lowestkey..highestkey: the key the device plays.
std::uint8_t foldkey(std::uint8_t key);

// Frequency of the key after moving it by octaves into lowestkey..highestkey.
std::uint16_t notefreq(std::uint8_t key);

}  // namespace tonwerk
