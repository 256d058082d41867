#include "synth/attackdecay.h"

#include <algorithm>

#include "audio/decibel.h"
#include "synth/samplearith.h"

namespace tonwerk {

namespace {

// Hundredths of a dB at which a voice is silent enough to end.
constexpr std::uint16_t silence = 6000;

// The quotient numerator / divisor of a numerator that falls by a fixed step,
// kept with its remainder so that each step needs no division.
class fallingquotient {
public:
    fallingquotient(std::uint32_t numerator, std::uint32_t step, std::uint32_t divisor)
        : quotient(numerator / divisor), remainder(numerator % divisor), stepquotient(step / divisor),
          stepremainder(step % divisor), divisor(divisor) {}

    std::uint32_t value() const { return quotient; }

    // Moves to the numerator one step lower; the value is read only while
    // the numerator is not below 0.
    void advance() {
        quotient -= stepquotient;
        if (remainder < stepremainder) {
            remainder += divisor - stepremainder;
            --quotient;
        } else {
            remainder -= stepremainder;
        }
    }

private:
    std::uint32_t quotient;
    std::uint32_t remainder;
    std::uint32_t stepquotient;
    std::uint32_t stepremainder;
    std::uint32_t divisor;
};

// Attenuates a block's samples, given in order with their hundredths of a dB,
// in runs that round to one whole dB, each run in one pass.
class wholedbruns {
public:
    wholedbruns(std::int16_t* block, std::uint16_t start) : block(block), start(start) {}

    void next(std::uint16_t i, std::uint16_t hundredths) {
        if (wholedb(hundredths) != wholedb(present))
            flush(i);
        present = hundredths;
    }

    // Attenuates the run that ends before sample end.
    void flush(std::uint16_t end) {
        attenuateblock(block + start, static_cast<std::uint16_t>(end - start), present);
        start = end;
    }

private:
    static std::uint32_t wholedb(std::uint16_t hundredths) { return (hundredths + 50u) / 100; }

    std::int16_t* block;
    std::uint16_t start;
    std::uint16_t present = 0;
};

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

void attackdecay::rise(std::int16_t* block, std::uint16_t count, std::uint16_t& stepcounter, std::uint16_t length,
                       std::int16_t* output, std::uint16_t& overflow) {
    // Each step's sample opens a run at the new attenuation that lasts until
    // the next step, so every run is attenuated in one pass.
    std::uint16_t runstart = 0;
    std::uint16_t i = 0;
    while (true) {
        const auto before = static_cast<std::uint16_t>(std::min(length - stepcounter - 1, count - i));
        i = static_cast<std::uint16_t>(i + before);
        stepcounter = static_cast<std::uint16_t>(stepcounter + before);
        const auto run = static_cast<std::uint16_t>(i - runstart);
        if (output == nullptr)
            attenuateblock(block + runstart, run, attenuation);
        else
            overflow = attenuatewrapadd(output + runstart, block + runstart, run, attenuation, overflow);
        if (i == count)
            return;
        stepcounter = 0;
        if (attenuation < silence)
            attenuation = static_cast<std::uint16_t>(attenuation + 100);
        if (attenuation >= silence)
            silent = true;
        runstart = i;
        ++i;
    }
}

std::uint16_t attackdecay::ramp(std::int16_t* block, std::uint16_t count) {
    std::uint16_t i = 0;
    // Attack, t <= attack: from 60 dB at t = 0 down to 0 dB at t = attack,
    // a whole dB every few samples, so sample by sample.
    if (counter <= attack) {
        const auto n = static_cast<std::uint16_t>(std::min<std::uint32_t>(count, attack - counter + 1));
        if (attack == 0) {
            i = n;  // t = 0 passes unchanged
        } else {
            fallingquotient a((attack - counter) * std::uint32_t{silence}, silence, attack);
            for (; i < n; ++i, a.advance()) {
                attenuation = static_cast<std::uint16_t>(a.value());
                block[i] = attenuate(block[i], attenuation);
            }
        }
    }
    // Decay, 0 < t - attack <= decay: up to the decay depth at t = attack + decay,
    // in runs of one whole dB.
    const std::uint32_t t = counter + i;
    if (i < count && t - attack <= decay) {
        const auto n = static_cast<std::uint16_t>(std::min<std::uint32_t>(count - i, decay - (t - attack) + 1));
        const std::uint32_t depth = std::uint32_t{decaydepth} * 100;
        fallingquotient d(depth * (decay - (t - attack)), depth, decay);
        wholedbruns runs(block, i);
        for (std::uint16_t k = 0; k < n; ++k, ++i, d.advance()) {
            attenuation = static_cast<std::uint16_t>(depth - d.value());
            runs.next(i, attenuation);
        }
        runs.flush(i);
    }
    return i;
}

void attackdecay::apply(std::int16_t* block, std::uint16_t count) {
    std::uint16_t unused = 0;
    if (released) {
        if (releasestep != 0) {
            rise(block, count, releasecounter, releasestep, nullptr, unused);
        } else if (count != 0) {
            silent = true;
            attenuation = silence;
            attenuateblock(block, count, attenuation);
        }
    } else {
        const std::uint16_t i = ramp(block, count);
        const auto rest = static_cast<std::uint16_t>(count - i);
        if (sustainstep != 0)
            rise(block + i, rest, sustaincounter, sustainstep, nullptr, unused);
        else
            attenuateblock(block + i, rest, attenuation);
    }
    counter += count;
}

std::uint16_t attackdecay::applymix(std::int16_t* output, std::int16_t* block, std::uint16_t count) {
    if (released && releasestep == 0)
        return modulator::applymix(output, block, count);
    // Each run of one attenuation is attenuated and added in one pass; the
    // ramps' samples are added after them.
    std::uint16_t overflow = 0;
    if (released) {
        rise(block, count, releasecounter, releasestep, output, overflow);
    } else {
        const std::uint16_t i = ramp(block, count);
        overflow = wrapadd(output, block, i, overflow);
        const auto rest = static_cast<std::uint16_t>(count - i);
        if (sustainstep != 0)
            rise(block + i, rest, sustaincounter, sustainstep, output + i, overflow);
        else
            overflow = attenuatewrapadd(output + i, block + i, rest, attenuation, overflow);
    }
    counter += count;
    return settlemix(output, block, count, overflow);
}

}  // namespace tonwerk
