// The notes of a tune that a run converts: the channels kept and how far the
// keys move.
#pragma once

#include <cstdint>

#include "midi/midichannels.h"

namespace tonwerk {

// Every channel index 0..15 as a bit.
inline constexpr std::uint16_t allchannels = 0xFFFF;

// Which note events enter the timeline; the default keeps every note unmoved.
struct notefilter {
    std::uint16_t channels = allchannels;   // bit i set: notes on channel index i are kept
    std::int8_t transpose = 0;               // semitones added to every key off the percussion channel

    // True when the note events of the channel index 0..15 are kept.
    bool keeps(std::uint8_t channel) const;
    // Moves the key of a note on the channel index; false when the moved key
    // leaves the MIDI keys 0..127 and the note is left out.
    bool movekey(std::uint8_t channel, std::uint8_t& key) const;
};

}  // namespace tonwerk
