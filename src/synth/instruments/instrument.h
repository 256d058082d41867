// An instrument: the group of the voices its notes have started, and one item
// of the engine. Each note is a fixed recipe of partials.
#pragma once

#include <cstdint>
#include <span>

#include "synth/instruments/synthcontext.h"
#include "synth/voices/mixgroup.h"

namespace tonwerk {

// The waveform kinds a partial can be played with.
enum class voicekind : std::uint8_t { sine, trapezoid, pluck, noise };

// attackdecay arguments: attack, decay depth in dB, decay, sustain and release steps.
struct envelopeshape {
    std::uint16_t attack;
    std::uint16_t decaydepth;
    std::uint16_t decay;
    std::uint16_t sustainstep;
    std::uint16_t releasestep;
};

// One voice of a note: its kind, its frequency as a ratio of the note's pitch,
// its level above the note's attenuation, and its modulators.
struct partial {
    voicekind kind;
    std::uint16_t multiplier;
    std::uint16_t divisor;
    bool dividefirst;            // (pitch / divisor) * multiplier, else (pitch * multiplier) / divisor
    std::uint16_t leveloffset;   // whole dB
    std::uint16_t slope;         // percent, trapezoid only
    std::uint16_t tremolorate;   // hertz; 0: no tremolo
    std::uint16_t tremolodepth;  // tenths of a dB
    envelopeshape envelope;
};

class instrument : public mixgroup, public mixitem {
public:
    // An instrument whose voices mix at the group attenuation, appended to
    // the engine's items, its notes drawing on the context, which outlives it.
    instrument(std::uint16_t attenuation, mixgroup& parent, synthcontext& context);

    // Starts one note: freq in tenths of a hertz (a key number for percussion),
    // held for duration samples, attenuation in whole dB.
    virtual void play(std::uint16_t freq, std::uint16_t duration, std::uint16_t attenuation) = 0;

    // Renders the instrument's voices into the buffer, deleting finished ones.
    void render(std::int16_t* buffer, std::uint16_t count) override;

protected:
    // Creates the voices of the partials in order, with their tremolo and
    // envelope; a partial outside its kind's frequency range is left out.
    // An allocation that fails throws std::bad_alloc, the voices made so far
    // being the group's.
    void sound(std::span<const partial> partials, std::uint16_t pitch, std::uint16_t duration,
               std::uint16_t attenuation);

    synthcontext& context;
};

}  // namespace tonwerk
