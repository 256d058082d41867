// The melody of a tune: its top voice as one line of notes and pauses, picked
// from the tones that the conversion hands out.
#pragma once

#include <cstdint>
#include <vector>

#include "tones/tickscale.h"
#include "tones/toneobserver.h"

namespace tonwerk {

// The key of a pause.
inline constexpr std::uint8_t melodypause = 0;

// One note or pause of a melody.
struct melodynote {
    std::uint8_t key;         // the MIDI key the device plays (lowestkey..highestkey), or melodypause
    std::uint64_t length;     // 8 kHz periods
};

struct melody {
    std::vector<melodynote> notes;      // from the first note to the end of the last; pauses only between notes
    std::uint32_t beatsperminute = 0;   // quarter notes a minute at the first note, at the run's speed, rounded
};

// Takes the stored tones off the percussion channel: at each onset the highest
// of the tones that start there (less than 30 ms after it, as a loosely played
// chord does) sounds until the next onset or its own end, and a gap before the
// next onset is a pause.
class melodypicker : public toneobserver {
public:
    // Picks at speed percent (above 0) of the tune's tempo, as the tones were converted.
    explicit melodypicker(std::uint16_t speed = fullspeed);

    void tone(const tonedetail& detail) override;
    void dropped(const tonedetail&) override {}

    // The melody of the tones taken; no notes when none was a melody tone.
    melody take();

private:
    // Ends the note that sounds at the onset before next, with its pause.
    void endnote(std::uint64_t next);

    melody tune_;
    std::uint16_t speed_;
    std::uint64_t nextstart_ = 0;   // start of the next tone: the delays of the tones so far
    bool sounding_ = false;         // a note is picked at the latest onset
    std::uint64_t start_ = 0;       // that onset
    std::uint64_t end_ = 0;         // the picked note's own end
    std::uint8_t key_ = 0;          // the picked note's key
};

}  // namespace tonwerk
