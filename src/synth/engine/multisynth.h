// The multi-instrument synthesizer: plays a tone list through the twelve
// instruments, block by block, keeping the tune's clock.
#pragma once

#include <array>
#include <cstdint>

#include "synth/engine/mixgroup.h"
#include "synth/instruments/melodic.h"
#include "synth/instruments/percussion.h"
#include "tones/tonerec.h"

namespace tonwerk {

class multisynth : public mixgroup {
public:
    // Plays count records of the list (owned by the caller, kept alive while
    // the engine lives), starting again at the first when repeat is set,
    // fading out over the last 3 seconds before timelimit seconds.
    multisynth(const tonerec* list, std::uint16_t count, std::uint8_t repeat, std::uint16_t timelimit);
    // Deletes every voice still sounding, with its instrument.
    ~multisynth() override;

    // Adds the next count samples of the tune into the buffer, which the
    // caller has cleared; a stretch beyond the time limit is left untouched.
    void render(std::int16_t* buffer, std::uint16_t count);

    // False once the tune is over; the caller asks for no further block.
    bool stillplaying = true;

private:
    // Slots of the instrument table: the twelve instruments and room for four more.
    static constexpr std::uint16_t slotcapacity = 16;

    // Puts the instrument into the next free slot; beyond the capacity it is ignored.
    void addslot(instrument& player);
    // Starts the records due now; false when the list has run out.
    bool startdue();

    const tonerec* liststart;
    const tonerec* current;
    std::uint16_t tonecount;
    std::uint16_t tonesleft;
    bool repeat;
    std::uint32_t samplesleft;
    std::array<instrument*, slotcapacity> slots{};
    std::uint16_t slotcount = 0;
    std::uint16_t wait = 0;

    piano pianoplayer;
    organ organplayer;
    strings stringsplayer;
    percussive percussiveplayer;
    bell bellplayer;
    telephone telephoneplayer;
    drum drumplayer;
    snare snareplayer;
    chromatic chromaticplayer;
    cowbell cowbellplayer;
    bass bassplayer;
    synthbass synthbassplayer;
};

}  // namespace tonwerk
