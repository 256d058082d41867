// The MIDI channels as the reader and the tone mapping see them.
#pragma once

#include <cstdint>

namespace tonwerk {

// MIDI channels 1..16, as musicians count them; indexes 0..15 in the code.
inline constexpr unsigned channelcount = 16;
// Channel index of the General MIDI percussion channel (channel 10).
inline constexpr std::uint8_t percussionchannel = 9;
// Program of a channel that has had no program change yet.
inline constexpr std::uint8_t noprogram = 255;

}  // namespace tonwerk
