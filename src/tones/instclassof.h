// The twelve instrument classes of the device and the mapping of MIDI
// programs and percussion keys onto them.
#pragma once

#include <cstdint>

#include "midi/midichannels.h"

namespace tonwerk {

// Values of tonerec::instclass, each named after the General MIDI family it mainly serves.
namespace instclass {
inline constexpr std::uint8_t piano = 0;
inline constexpr std::uint8_t organ = 1;
inline constexpr std::uint8_t strings = 2;
inline constexpr std::uint8_t percussive = 3;
inline constexpr std::uint8_t bell = 4;
inline constexpr std::uint8_t telephone = 5;
inline constexpr std::uint8_t drum = 6;
inline constexpr std::uint8_t snare = 7;
inline constexpr std::uint8_t chromatic = 8;
inline constexpr std::uint8_t cowbell = 9;
inline constexpr std::uint8_t bass = 10;
inline constexpr std::uint8_t synthbass = 11;
// Number of classes the renderers know.
inline constexpr std::uint8_t count = 12;
// A sound the system does not render; such tones are dropped.
inline constexpr std::uint8_t none = 255;
}  // namespace instclass

// Class of a note: on the percussion channel by its key, elsewhere by the
// channel's program (noprogram counts as piano); instclass::none if unserved.
std::uint8_t instclassof(std::uint8_t channel, std::uint8_t key, std::uint8_t program);

}  // namespace tonwerk
