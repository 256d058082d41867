#include "synth/shaping/attackdecay.h"

#include <algorithm>

#include "audio/decibel.h"

namespace tonwerk {

namespace {

// Hundredths of a dB at which a voice is silent enough to end.
constexpr std::uint16_t silence = 6000;

// The least integer at least a / b, for b > 0.
std::uint64_t ceildiv(std::uint64_t a, std::uint64_t b) {
    return (a + b - 1) / b;
}

}  // namespace

attackdecay::attackdecay(modchain* chain, std::uint16_t attack, std::uint16_t decaydepth, std::uint16_t decay,
                         std::uint16_t sustainstep, std::uint16_t releasestep)
    : modulator(chain, "attackdecay"), attack(attack), decaydepth(decaydepth), decay(decay),
      sustainstep(sustainstep), releasestep(releasestep) {}

void attackdecay::release() {
    // The run under way ends at the present sample; a step run's counter
    // reaches step - 1 at its end, and once silent it counts for nothing.
    if (runleft != 0) {
        attenuation = currentattenuation();
        const std::uint32_t last = counter - runleft - 1;
        const bool stepping = !silent && (released ? releasestep != 0 : last > std::uint32_t{attack} + decay);
        if (stepping && released)
            releasecounter = static_cast<std::uint16_t>(releasestep - 1 - runleft);
        else if (stepping && sustainstep != 0)
            sustaincounter = static_cast<std::uint16_t>(sustainstep - 1 - runleft);
        counter = last + 1;
        runleft = 0;
    }
    released = true;
    modulator::release();
}

bool attackdecay::finished() const {
    return silent || modulator::finished();
}

std::uint16_t attackdecay::currentattenuation() const {
    // A run of the ramps moves the hundredths within its dB; every other
    // run keeps them.
    const std::uint32_t last = counter - runleft - 1;
    if (runleft == 0 || released || last > std::uint32_t{attack} + decay)
        return attenuation;
    return rampat(last);
}

std::uint16_t attackdecay::rampat(std::uint32_t t) const {
    if (t <= attack)
        return static_cast<std::uint16_t>((attack - t) * std::uint32_t{silence} / attack);
    return decayat(t - attack);
}

std::uint16_t attackdecay::decayat(std::uint32_t u) const {
    const std::uint64_t depth = std::uint64_t{decaydepth} * 100;
    return static_cast<std::uint16_t>(depth - depth * (decay - u) / decay);
}

// (attack - t) × 6000 / attack falls by 6000 / attack per sample: its
// quotient is kept with the remainder instead of dividing anew.
class attackdecay::attackramp {
public:
    attackramp(std::uint16_t attack, std::uint32_t t)
        : attack(attack), quotient((attack - t) * std::uint32_t{silence} / attack),
          remainder((attack - t) * std::uint32_t{silence} % attack), stepquotient(silence / attack),
          stepremainder(silence % attack) {}

    // The attenuation at the present sample, moving on to the next.
    std::uint16_t next() {
        const auto now = static_cast<std::uint16_t>(quotient);
        quotient -= stepquotient;
        if (remainder < stepremainder) {
            remainder += attack - stepremainder;
            --quotient;
        } else {
            remainder -= stepremainder;
        }
        return now;
    }

private:
    std::uint32_t attack;
    std::uint32_t quotient;
    std::uint32_t remainder;
    std::uint32_t stepquotient;
    std::uint32_t stepremainder;
};

void attackdecay::setrun(std::uint32_t length, std::uint16_t db) {
    runleft = length;
    rundb = db;
    counter += length;
}

void attackdecay::movinglevels(std::uint32_t before, std::uint16_t count, std::uint16_t* hundredths) const {
    const std::uint32_t t = counter - before;
    if (t <= attack) {
        attackramp ramp(attack, t);
        for (std::uint16_t i = 0; i < count; ++i)
            hundredths[i] = ramp.next();
        return;
    }
    for (std::uint16_t i = 0; i < count; ++i)
        hundredths[i] = decayat(t - attack + i);
}

void attackdecay::attackrun() {
    const std::uint32_t t = counter;
    if (attack <= shortattack) {
        attenuation = 0;
        setrun(attack - t + 1, movingdb);
        return;
    }
    // The ramp falls; it rounds to the dB w of t while floor((attack - t')
    // × 6000 / attack) >= m = 100w - 50, that is up to attack - ceil(m
    // attack / 6000).
    const std::uint16_t now = rampat(t);
    const std::uint32_t db = wholedb(now);
    std::uint32_t last = attack;
    if (db > 0)
        last -= static_cast<std::uint32_t>(ceildiv(std::uint64_t{100 * db - 50} * attack, silence));
    attenuation = rampat(last);
    setrun(last - t + 1, attenuationdb(now));
}

void attackdecay::decayrun() {
    const std::uint32_t depth = std::uint32_t{decaydepth} * 100;
    const std::uint32_t u = counter - attack;
    if (depth > UINT16_MAX) {
        // The hundredths wrap 16 bits as the ramp rises: sample by sample.
        attenuation = decayat(decay);
        setrun(decay - u + 1, movingdb);
        return;
    }
    // The ramp rises; with L the depth in hundredths it rounds to the dB w
    // of u while floor(L (decay - u') / decay) >= m = L - 100w - 49, that
    // is up to decay - ceil(m decay / L).
    const std::uint16_t now = decayat(u);
    const std::int64_t m = std::int64_t{depth} - 100 * std::int64_t{wholedb(now)} - 49;
    std::uint32_t last = decay;
    if (m > 0)
        last -= static_cast<std::uint32_t>(ceildiv(static_cast<std::uint64_t>(m) * decay, depth));
    attenuation = decayat(last);
    setrun(last - u + 1, attenuationdb(now));
}

void attackdecay::steprun(std::uint16_t step, std::uint16_t& stepcounter) {
    std::uint32_t length = step - 1u - stepcounter;
    if (length == 0) {
        // At 60 dB the steps only mark the envelope finished.
        if (attenuation < silence)
            attenuation = static_cast<std::uint16_t>(attenuation + 100);
        if (attenuation >= silence)
            silent = true;
        length = step;
    }
    stepcounter = static_cast<std::uint16_t>(step - 1);
    // Once silent, nothing the steps count changes any more.
    setrun(silent ? endless : length, attenuationdb(attenuation));
}

void attackdecay::startrun() {
    if (released) {
        if (releasestep != 0) {
            steprun(releasestep, releasecounter);
        } else {
            silent = true;
            attenuation = silence;
            setrun(endless, attenuationdb(attenuation));
        }
    } else if (counter <= attack) {
        // t = 0 passes unchanged when there is no attack.
        if (attack == 0)
            setrun(1, 0);
        else
            attackrun();
    } else if (counter - attack <= decay) {
        decayrun();
    } else if (sustainstep != 0) {
        steprun(sustainstep, sustaincounter);
    } else {
        setrun(endless, attenuationdb(attenuation));
    }
}

void attackdecay::stepskip(std::uint16_t count, std::uint16_t step, std::uint16_t& stepcounter) {
    const std::uint32_t total = std::uint32_t{stepcounter} + count;
    stepcounter = static_cast<std::uint16_t>(total % step);
    const std::uint32_t steps = total / step;
    if (steps == 0)
        return;
    // Each step adds 1 dB until the attenuation is 60 dB or more, and marks
    // the envelope finished from there on.
    if (attenuation < silence) {
        const std::uint32_t rise = std::min<std::uint32_t>(steps, (silence - attenuation + 99u) / 100);
        attenuation = static_cast<std::uint16_t>(attenuation + rise * 100);
    }
    if (attenuation >= silence)
        silent = true;
}

void attackdecay::moveon(std::uint16_t count) {
    while (count > 0) {
        std::uint16_t length = count;
        if (released) {
            if (releasestep != 0) {
                stepskip(length, releasestep, releasecounter);
            } else {
                silent = true;
                attenuation = silence;
            }
        } else if (counter <= attack) {
            length = static_cast<std::uint16_t>(std::min<std::uint32_t>(count, attack - counter + 1));
            if (attack != 0)
                attenuation = rampat(counter + length - 1);
        } else if (counter - attack <= decay) {
            length = static_cast<std::uint16_t>(std::min<std::uint32_t>(count, decay - (counter - attack) + 1));
            attenuation = decayat(counter + length - 1 - attack);
        } else if (sustainstep != 0) {
            stepskip(length, sustainstep, sustaincounter);
        }
        counter += length;
        count = static_cast<std::uint16_t>(count - length);
    }
}

}  // namespace tonwerk
