#include "synth/attackdecay.h"

#include <algorithm>

#include "audio/decibel.h"

namespace tonwerk {

namespace {

// Hundredths of a dB at which a voice is silent enough to end.
constexpr std::uint16_t silence = 6000;

// The whole dB that hundredths round to, halves up.
std::uint32_t wholedb(std::uint32_t hundredths) {
    return (hundredths + 50) / 100;
}

// The least integer at least a / b, for b > 0.
std::uint64_t ceildiv(std::uint64_t a, std::uint64_t b) {
    return (a + b - 1) / b;
}

// A stretch as long as the longest a block can take.
constexpr std::uint16_t endless = UINT16_MAX;

dbrun stretch(std::uint64_t length, std::uint32_t hundredths) {
    return {static_cast<std::uint16_t>(std::min<std::uint64_t>(length, endless)), static_cast<std::uint16_t>(hundredths)};
}

}  // namespace

attackdecay::attackdecay(modchain* chain, std::uint16_t attack, std::uint16_t decaydepth, std::uint16_t decay,
                         std::uint16_t sustainstep, std::uint16_t releasestep)
    : modulator(chain, "attackdecay"), attack(attack), decaydepth(decaydepth), decay(decay),
      sustainstep(sustainstep), releasestep(releasestep) {}

void attackdecay::release() {
    released = true;
    pending.length = 0;
    modulator::release();
}

bool attackdecay::finished() const {
    return silent || modulator::finished();
}

void attackdecay::apply(std::int16_t* block, std::uint16_t count) {
    applyruns(block, count);
}

std::uint16_t attackdecay::attackat(std::uint32_t t) const {
    return static_cast<std::uint16_t>((attack - t) * std::uint32_t{silence} / attack);
}

std::uint16_t attackdecay::decayat(std::uint32_t u) const {
    const std::uint64_t depth = std::uint64_t{decaydepth} * 100;
    return static_cast<std::uint16_t>(depth - depth * (decay - u) / decay);
}

dbrun attackdecay::steprun(std::uint16_t step, std::uint16_t stepcounter) const {
    // At 60 dB and more the steps change nothing.
    if (attenuation >= silence)
        return {endless, attenuation};
    const std::uint32_t before = step - stepcounter - 1u;
    if (before > 0)
        return stretch(before, attenuation);
    return stretch(step, attenuation + 100u);
}

void attackdecay::stepadvance(std::uint16_t count, std::uint16_t step, std::uint16_t& stepcounter) {
    const std::uint32_t total = std::uint32_t{stepcounter} + count;
    const std::uint32_t steps = total / step;
    stepcounter = static_cast<std::uint16_t>(total % step);
    if (steps == 0)
        return;
    if (attenuation < silence)
        attenuation = static_cast<std::uint16_t>(
            attenuation + 100 * std::min<std::uint32_t>(steps, ceildiv(silence - attenuation, 100)));
    if (attenuation >= silence)
        silent = true;
}

dbrun attackdecay::nextrun(std::uint16_t limit) {
    if (pending.length == 0)
        pending = findrun();
    return {std::min(pending.length, limit), pending.hundredths, pending.ramp};
}

dbrun attackdecay::findrun() const {
    if (released) {
        if (releasestep == 0)
            return {endless, silence};
        return steprun(releasestep, releasecounter);
    }
    const std::uint32_t t = counter;
    if (t <= attack) {
        // t = 0 passes unchanged when there is no attack.
        if (attack == 0)
            return {1, 0};
        // The ramp falls a whole dB every attack / 60 samples.
        dbrun ramp = stretch(attack - t + 1, attackat(t));
        ramp.ramp = true;
        return ramp;
    }
    const std::uint32_t u = t - attack;
    if (u <= decay) {
        // The ramp rises; with L the depth in hundredths it rounds to the dB w
        // of u while floor(L (decay - u') / decay) >= m = L - 100w - 49, that
        // is up to decay - ceil(m decay / L). Depths beyond 16 bits go sample by sample.
        const std::uint16_t now = decayat(u);
        const std::uint32_t depth = std::uint32_t{decaydepth} * 100;
        if (depth > UINT16_MAX)
            return {1, now};
        const std::int64_t m = std::int64_t{depth} - 100 * std::int64_t{wholedb(now)} - 49;
        std::uint64_t last = decay;
        if (m > 0)
            last -= ceildiv(static_cast<std::uint64_t>(m) * decay, depth);
        return stretch(last - u + 1, now);
    }
    if (sustainstep == 0)
        return {endless, attenuation};
    return steprun(sustainstep, sustaincounter);
}

void attackdecay::applyrun(std::int16_t* block, std::uint16_t count) {
    if (!pending.ramp) {
        modulator::applyrun(block, count);
        return;
    }
    // (attack - t) × 6000 / attack falls by 6000 / attack per sample: its
    // quotient is kept with the remainder instead of dividing anew.
    const std::uint32_t t = counter;
    std::uint32_t quotient = attackat(t);
    std::uint32_t remainder = (attack - t) * std::uint32_t{silence} % attack;
    const std::uint32_t stepquotient = silence / attack;
    const std::uint32_t stepremainder = silence % attack;
    for (std::uint16_t i = 0; i < count; ++i) {
        attenuation = static_cast<std::uint16_t>(quotient);
        block[i] = attenuate(block[i], attenuation);
        quotient -= stepquotient;
        if (remainder < stepremainder) {
            remainder += attack - stepremainder;
            --quotient;
        } else {
            remainder -= stepremainder;
        }
    }
    counter += count;
    pending.length = static_cast<std::uint16_t>(pending.length - count);
}

void attackdecay::advance(std::uint16_t count) {
    if (count == 0)
        return;
    pending.length = static_cast<std::uint16_t>(pending.length - count);
    const std::uint32_t t = counter;
    counter += count;
    if (released) {
        if (releasestep != 0) {
            stepadvance(count, releasestep, releasecounter);
        } else {
            silent = true;
            attenuation = silence;
        }
        return;
    }
    const std::uint32_t last = t + count - 1u;
    if (t <= attack) {
        if (attack != 0)
            attenuation = attackat(last);
    } else if (t - attack <= decay) {
        attenuation = decayat(last - attack);
    } else if (sustainstep != 0) {
        stepadvance(count, sustainstep, sustaincounter);
    }
}

}  // namespace tonwerk
