// The multi-instrument synthesizer: plays a tone list through the twelve
// instruments, block by block, keeping the tune's clock.
#pragma once

#include <array>
#include <cstdint>

#include "synth/instruments/instrument.h"
#include "synth/instruments/synthcontext.h"
#include "synth/voices/mixgroup.h"
#include "synth/voices/voicestore.h"
#include "tones/tonerec.h"

namespace tonwerk {

class multisynth : public mixgroup {
public:
    // Plays count records of the list (owned by the caller, kept alive while
    // the engine lives), starting again at the first when repeat is set,
    // fading out over the last 3 seconds before timelimit seconds, keeping
    // at most storeroom samples of voices for replay (0 keeps none; the
    // samples are the same whatever the room). Everything the engine's notes
    // share is its own: engines in different threads never meet.
    multisynth(const tonerec* list, std::uint16_t count, std::uint8_t repeat, std::uint16_t timelimit,
               std::uint32_t storeroom = storelimit);
    // Deletes the instruments, each with the voices still sounding, and then
    // what their notes shared.
    ~multisynth() override;

    // Adds the next count samples of the tune into the buffer, which the
    // caller has cleared; a stretch beyond the time limit is left untouched.
    void render(std::int16_t* buffer, std::uint16_t count);

    // The samples of voices kept for replay now.
    std::uint32_t keptsamples() const { return context.voices.keptsamples(); }

    // False once the tune is over; the caller asks for no further block.
    bool stillplaying = true;

private:
    // Slots of the instrument table: the twelve instruments and room for four more.
    static constexpr std::uint16_t slotcapacity = 16;

    // Makes an instrument of the group, which owns it, and puts it into the
    // next free slot; beyond the capacity it only sounds in the group.
    template <class player>
    void addplayer();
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

    synthcontext context;
};

}  // namespace tonwerk
