// The envelope of a voice: attack, decay, sustain and release as attenuations
// in hundredths of a dB; it finishes the voice once it reaches 60 dB.
#pragma once

#include <cstdint>

#include "synth/shaping/modulator.h"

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
    // Within the attack and the decay, the stretches of one whole dB of the
    // ramp; later, the samples between two steps.
    std::uint16_t stretches(std::uint16_t count, dbrun* runs) override;
    // Moves past the samples phase by phase, each phase at once.
    void skip(std::uint16_t count) override;

    // As the base does, but a short attack goes sample by sample.
    void shape(std::int16_t* block, const std::int16_t* from, std::uint16_t count, std::uint16_t level) override;

    // Hundredths of a dB applied to the last sample.
    std::uint16_t currentattenuation() const { return attenuation; }

private:
    class stretchlist;
    class attackramp;

    // Attacks up to this long move by a whole dB within a chunk's samples
    // on average, so they are attenuated sample by sample.
    static constexpr std::uint32_t shortattack = 60 * 16;

    // The attack's ramp: count samples of from attenuated one by one into
    // the block, t <= attack (attack not 0).
    void ramp(std::int16_t* block, const std::int16_t* from, std::uint16_t count);
    // The attack's stretches over count samples, t <= attack (attack not 0).
    void attackstretches(std::uint16_t count, stretchlist& list);
    // The decay's stretches over count samples, 0 < t - attack <= decay.
    void decaystretches(std::uint16_t count, stretchlist& list);
    // The stretches of a phase that rises 1 dB when stepcounter reaches step.
    void stepstretches(std::uint16_t count, std::uint16_t step, std::uint16_t& stepcounter, stretchlist& list);
    // Moves a phase that rises 1 dB when stepcounter reaches step past count samples.
    void stepskip(std::uint16_t count, std::uint16_t step, std::uint16_t& stepcounter);
    // The decay's attenuation u samples into it, 0 < u <= decay.
    std::uint16_t decayat(std::uint32_t u) const;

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
