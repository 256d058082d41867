#include "synth/attackdecay.h"

#include "audio/decibel.h"

namespace tonwerk {

namespace {

// Hundredths of a dB at which a voice is silent enough to end.
constexpr std::uint16_t silence = 6000;

}  // namespace

attackdecay::attackdecay(modchain* chain, std::uint16_t attack, std::uint16_t decaydepth, std::uint16_t decay,
                         std::uint16_t sustainstep, std::uint16_t releasestep)
    : modulator(chain, "attackdecay"), attack(attack), decaydepth(decaydepth), decay(decay),
      sustainstep(sustainstep), releasestep(releasestep) {}

void attackdecay::release() {
    released = true;
    modulator::release();
}

bool attackdecay::finished() const {
    return silent || modulator::finished();
}

void attackdecay::step(std::uint16_t& stepcounter, std::uint16_t length) {
    if (++stepcounter != length)
        return;
    stepcounter = 0;
    if (attenuation < silence)
        attenuation = static_cast<std::uint16_t>(attenuation + 100);
    if (attenuation >= silence)
        silent = true;
}

void attackdecay::apply(std::int16_t* block, std::uint16_t count) {
    for (std::uint16_t i = 0; i < count; ++i, ++counter) {
        const std::uint32_t t = counter;
        if (released) {
            if (releasestep != 0) {
                step(releasecounter, releasestep);
            } else {
                silent = true;
                attenuation = silence;
            }
        } else if (t <= attack) {
            if (attack == 0)
                continue;
            attenuation = static_cast<std::uint16_t>((attack - t) * silence / attack);
        } else if (t - attack <= decay) {
            const std::uint32_t depth = std::uint32_t{decaydepth} * 100;
            attenuation = static_cast<std::uint16_t>(depth - depth * (decay - (t - attack)) / decay);
        } else if (sustainstep != 0) {
            step(sustaincounter, sustainstep);
        }
        block[i] = attenuate(block[i], attenuation);
    }
}

}  // namespace tonwerk
