// The envelope of a voice: attack, decay, sustain and release as attenuations
// in hundredths of a dB; it finishes the voice once it reaches 60 dB.
#pragma once

#include <cstdint>

#include "synth/modulator.h"

namespace tonwerk {

class attackdecay final : public modulator {
public:
    // A ramp from 60 dB to 0 over attack samples, a fall to decaydepth whole dB
    // over decay samples, then 1 dB more every sustainstep samples while the
    // note is held (0: hold) and every releasestep samples after the release
    // (0: silent at once).
    attackdecay(modchain* chain, std::uint16_t attack, std::uint16_t decaydepth, std::uint16_t decay,
                std::uint16_t sustainstep, std::uint16_t releasestep);

    // Starts the release from the present attenuation, then passes it on.
    void release() override;
    // True once the attenuation has reached 60 dB at a step, or the base answer.
    bool finished() const override;
    // Attenuates each sample by the envelope at its time.
    void apply(std::int16_t* block, std::uint16_t count) override;

    // apply, then mixadd, each run of one attenuation attenuated and added in
    // one pass.
    std::uint16_t applymix(std::int16_t* output, std::int16_t* block, std::uint16_t count) override;
    // Hundredths of a dB applied to the last sample.
    std::uint16_t currentattenuation() const { return attenuation; }

private:
    // Attenuates the samples of the attack and decay phases at the block's
    // start; returns how many there were.
    std::uint16_t ramp(std::int16_t* block, std::uint16_t count);
    // Attenuates count samples while the attenuation rises 1 dB each time
    // stepcounter reaches length; with an output, also adds them into it in
    // wrapping arithmetic, gathering the overflow bits.
    void rise(std::int16_t* block, std::uint16_t count, std::uint16_t& stepcounter, std::uint16_t length,
              std::int16_t* output, std::uint16_t& overflow);

    std::uint32_t counter = 0;
    std::uint16_t attack;
    std::uint16_t decaydepth;
    std::uint16_t decay;
    std::uint16_t sustainstep;
    std::uint16_t sustaincounter = 0;
    std::uint16_t releasestep;
    std::uint16_t releasecounter = 0;
    std::uint16_t attenuation = 0;
    bool released = false;
    bool silent = false;
};

}  // namespace tonwerk
