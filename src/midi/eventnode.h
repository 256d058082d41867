// A node of the timeline: one time base, tempo or note event of the merged tune.
#pragma once

#include <cstdint>

#include "midi/midichannels.h"

namespace tonwerk {

// Values of eventnode::kind besides the note events' channels 0..15.
inline constexpr std::uint8_t kindtempo = 16;
inline constexpr std::uint8_t kindtimebase = 32;

struct eventnode {
    eventnode* next = nullptr;
    std::uint32_t distance = 0;   // ticks from the previous node (the first: from 0)
    std::uint8_t kind = 0;        // 0..15 note event on that channel, kindtempo, kindtimebase
    std::uint8_t velocity = 0;    // note events; 0 is a note-off
    std::uint8_t key = 0;         // note events
    std::uint8_t program = 0;     // note events: channel's program, or noprogram
    std::uint32_t value = 0;      // tempo: microseconds per quarter; time base: ticks per quarter
};

}  // namespace tonwerk
