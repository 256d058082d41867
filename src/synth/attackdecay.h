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
    // The envelope's stretches: within the attack or the decay, those of one
    // whole dB of the ramp; later, the samples between two steps.
    dbrun nextrun(std::uint16_t limit) override;
    void advance(std::uint16_t count) override;
    // The attack sample by sample, any other stretch in one go.
    void applyrun(std::int16_t* block, std::uint16_t count) override;

    // Hundredths of a dB applied to the last sample.
    std::uint16_t currentattenuation() const { return attenuation; }

private:
    // The attack's attenuation at t <= attack (attack not 0).
    std::uint16_t attackat(std::uint32_t t) const;
    // The decay's attenuation u samples into it, 0 < u <= decay.
    std::uint16_t decayat(std::uint32_t u) const;
    // The stretch that starts at the present sample, as long as it lasts
    // (cut to 16 bits).
    dbrun findrun() const;
    // The stretch of a phase that rises 1 dB when stepcounter reaches step.
    dbrun steprun(std::uint16_t step, std::uint16_t stepcounter) const;
    // Moves such a phase on by count samples.
    void stepadvance(std::uint16_t count, std::uint16_t step, std::uint16_t& stepcounter);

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
    // What is left of the stretch findrun gave; length 0: none found.
    dbrun pending{0, 0};
};

}  // namespace tonwerk
