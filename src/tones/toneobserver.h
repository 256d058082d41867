// A hook for a report of the conversion: every tone with where it came from
// and what became of it, in place of the lines or records a file would get.
#pragma once

#include <cstdint>

#include "tones/toneline.h"

namespace tonwerk {

// One tone of the tune as the conversion leaves it.
struct tonedetail {
    toneline line;                // as an upload line would show it; unset for a dropped tone
    toneline whole;               // the same in the whole tune, before the part cut it
    std::uint8_t channel = 0;     // MIDI channel index 0..15
    std::uint8_t key = 0;         // MIDI note number as played
    std::uint8_t program = 0;     // the channel's program at the note-on, or noprogram
    bool stored = false;          // within the part and the tone limit
    bool inpart = true;           // the part keeps it
    bool stuck = false;           // no note-off came; the tone ends with the tune
    std::uint32_t tempo = 0;      // microseconds per quarter note in force at the note-on
};

class toneobserver {
public:
    virtual ~toneobserver() = default;
    // Takes each tone that has an instrument class, in the order of the
    // note-ons, with its delay already holding the delays of dropped tones;
    // tones outside the part come too, with their line as in the whole tune.
    virtual void tone(const tonedetail& detail) = 0;
    // Takes each tone left out for want of an instrument class.
    virtual void dropped(const tonedetail& detail) = 0;
};

}  // namespace tonwerk
