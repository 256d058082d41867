#include "synth/shaping/attackdecay.h"

#include <algorithm>

#include "audio/decibel.h"
#include "synth/engine/samplearith.h"

namespace tonwerk {

namespace {

// Hundredths of a dB at which a voice is silent enough to end.
constexpr std::uint16_t silence = 6000;

// The least integer at least a / b, for b > 0.
std::uint64_t ceildiv(std::uint64_t a, std::uint64_t b) {
    return (a + b - 1) / b;
}

}  // namespace

// The stretches being written, a stretch of the same whole dB as the one
// before joining it.
class attackdecay::stretchlist {
public:
    explicit stretchlist(dbrun* runs) : runs(runs) {}

    void add(std::uint16_t length, std::uint16_t hundredths) {
        const std::uint32_t db = attenuationdb(hundredths);
        if (count > 0 && db == lastdb) {
            runs[count - 1].length = static_cast<std::uint16_t>(runs[count - 1].length + length);
            return;
        }
        runs[count++] = {length, hundredths};
        lastdb = db;
    }

    std::uint16_t size() const { return count; }

private:
    dbrun* runs;
    std::uint16_t count = 0;
    std::uint32_t lastdb = 0;
};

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

void attackdecay::attackstretches(std::uint16_t count, stretchlist& list) {
    attackramp ramp(attack, counter);
    for (std::uint16_t i = 0; i < count; ++i) {
        attenuation = ramp.next();
        list.add(1, attenuation);
    }
}

void attackdecay::ramp(std::int16_t* block, const std::int16_t* from, std::uint16_t count) {
    attackramp ramp(attack, counter);
    for (std::uint16_t i = 0; i < count; ++i) {
        attenuation = ramp.next();
        block[i] = attenuate(from[i], attenuation);
    }
    counter += count;
}

void attackdecay::shape(std::int16_t* block, const std::int16_t* from, std::uint16_t count, std::uint16_t level) {
    if (!released && attack != 0 && attack <= shortattack && counter <= attack) {
        const auto n = static_cast<std::uint16_t>(std::min<std::uint32_t>(count, attack - counter + 1));
        // The level goes first, over whole chunks that the rest writes over.
        if (level >= 50) {
            attenuatechunks(block, from, n, level);
            ramp(block, block, n);
        } else {
            ramp(block, from, n);
        }
        block += n;
        from += n;
        count = static_cast<std::uint16_t>(count - n);
    }
    modulator::shape(block, from, count, level);
}

void attackdecay::decaystretches(std::uint16_t count, stretchlist& list) {
    const std::uint32_t depth = std::uint32_t{decaydepth} * 100;
    std::uint32_t u = counter - attack;
    for (std::uint16_t i = 0; i < count;) {
        // The ramp rises; with L the depth in hundredths it rounds to the dB w
        // of u while floor(L (decay - u') / decay) >= m = L - 100w - 49, that
        // is up to decay - ceil(m decay / L). Depths beyond 16 bits go sample by sample.
        const std::uint16_t now = decayat(u);
        std::uint64_t last = u;
        if (depth <= UINT16_MAX) {
            const std::int64_t m = std::int64_t{depth} - 100 * std::int64_t{wholedb(now)} - 49;
            last = decay;
            if (m > 0)
                last -= ceildiv(static_cast<std::uint64_t>(m) * decay, depth);
        }
        const auto length = static_cast<std::uint16_t>(std::min<std::uint64_t>(last - u + 1, count - i));
        list.add(length, now);
        u += length;
        i = static_cast<std::uint16_t>(i + length);
        attenuation = decayat(u - 1);
    }
}

void attackdecay::stepstretches(std::uint16_t count, std::uint16_t step, std::uint16_t& stepcounter,
                                stretchlist& list) {
    for (std::uint16_t i = 0; i < count;) {
        if (attenuation >= silence) {
            // At 60 dB the steps change nothing: one stretch for the rest,
            // whose steps only mark the envelope finished.
            const std::uint32_t total = std::uint32_t{stepcounter} + (count - i);
            stepcounter = static_cast<std::uint16_t>(total % step);
            if (total >= step)
                silent = true;
            list.add(static_cast<std::uint16_t>(count - i), attenuation);
            return;
        }
        // The samples before the next step keep the attenuation; the step's
        // sample starts a stretch 1 dB higher.
        const std::uint32_t before = step - stepcounter - 1u;
        const std::uint32_t upto = before > 0 ? before : step;
        const auto length = static_cast<std::uint16_t>(std::min<std::uint32_t>(upto, count - i));
        // A stretch holds at most one step.
        const std::uint32_t total = std::uint32_t{stepcounter} + length;
        const bool stepped = total >= step;
        stepcounter = static_cast<std::uint16_t>(stepped ? total - step : total);
        if (stepped) {
            if (attenuation < silence)
                attenuation = static_cast<std::uint16_t>(attenuation + 100);
            if (attenuation >= silence)
                silent = true;
        }
        list.add(length, attenuation);
        i = static_cast<std::uint16_t>(i + length);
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

void attackdecay::skip(std::uint16_t count) {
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
                attenuation = attackramp(attack, counter + length - 1).next();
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

std::uint16_t attackdecay::stretches(std::uint16_t count, dbrun* runs) {
    stretchlist list(runs);
    while (count > 0) {
        std::uint16_t length = count;
        if (released) {
            if (releasestep != 0) {
                stepstretches(length, releasestep, releasecounter, list);
            } else {
                silent = true;
                attenuation = silence;
                list.add(length, attenuation);
            }
        } else if (counter <= attack) {
            length = static_cast<std::uint16_t>(std::min<std::uint32_t>(count, attack - counter + 1));
            // t = 0 passes unchanged when there is no attack.
            if (attack == 0)
                list.add(length, 0);
            else
                attackstretches(length, list);
        } else if (counter - attack <= decay) {
            length = static_cast<std::uint16_t>(std::min<std::uint32_t>(count, decay - (counter - attack) + 1));
            decaystretches(length, list);
        } else if (sustainstep != 0) {
            stepstretches(length, sustainstep, sustaincounter, list);
        } else {
            list.add(length, attenuation);
        }
        counter += length;
        count = static_cast<std::uint16_t>(count - length);
    }
    return list.size();
}

}  // namespace tonwerk
