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

    // Starts the release from the present sample's attenuation, then passes it on.
    void release() override;
    // True once the attenuation has reached 60 dB at a step, or the base answer.
    bool finished() const override;

    // Hundredths of a dB applied to the last sample.
    std::uint16_t currentattenuation() const;

private:
    class attackramp;

    // Attacks up to this long move by a whole dB within a chunk's samples
    // on average, so they are attenuated sample by sample.
    static constexpr std::uint32_t shortattack = 60 * 16;

    // Within the attack and the decay, the samples of one whole dB of the
    // ramp (a short attack, or a decay deeper than 16 bits of hundredths,
    // moving); later, the samples up to the next step, or for good.
    void startrun() override;
    // The attack's or the decay's ramp, sample by sample.
    void movinglevels(std::uint32_t before, std::uint16_t count, std::uint16_t* hundredths) const override;
    // Moves past the samples phase by phase, each phase at once.
    void moveon(std::uint16_t count) override;

    // Makes the present run length samples long at the attenuation's dB (db
    // given for a moving run), the counter moved on to its end.
    void setrun(std::uint32_t length, std::uint16_t db);
    // The run of the attack from t = counter, 0 < attack, t <= attack.
    void attackrun();
    // The run of the decay from t = counter, 0 < t - attack <= decay.
    void decayrun();
    // The run up to the next step of a phase that rises 1 dB when stepcounter
    // reaches step; it starts with the step's sample when that is next.
    void steprun(std::uint16_t step, std::uint16_t& stepcounter);
    // Moves a phase that rises 1 dB when stepcounter reaches step past count samples.
    void stepskip(std::uint16_t count, std::uint16_t step, std::uint16_t& stepcounter);
    // The attack's or the decay's attenuation at t <= attack + decay (t > 0
    // without attack).
    std::uint16_t rampat(std::uint32_t t) const;
    // The decay's attenuation u samples into it, 0 < u <= decay.
    std::uint16_t decayat(std::uint32_t u) const;

    // The state is that of the present run's end: counter, attenuation and
    // the step counters as they will be once its runleft samples are done.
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
