/*
 * Turns one note into voices: sound walks the recipe's partials, works out a frequency and level
 * for each, creates the matching generator in this group and hangs its modulators on the voice's
 * chain. A partial that cannot be played is skipped, and the rest of the note still sounds. render
 * then mixes the voices the group holds.
 */
#include "synth/instrument.h"

#include <new>

#include "synth/attackdecay.h"
#include "synth/noisegen.h"
#include "synth/pluckgen.h"
#include "synth/sinegen.h"
#include "synth/trapezgen.h"
#include "synth/tremolo.h"

namespace tonwerk {

namespace {

// The lowest frequency of each kind: the table-driven ones hold one period of 3.0 Hz.
constexpr std::uint16_t lowestfrequency(voicekind kind) {
    return kind == voicekind::sine ? 0 : 30;
}

}  // namespace

instrument::instrument(std::uint16_t attenuation, mixgroup& parent) : mixgroup(attenuation), mixitem(parent) {}

void instrument::render(std::int16_t* buffer, std::uint16_t count) {
    // Names the group's version outright, since a plain render call here would call itself.
    mixgroup::render(buffer, count);
}

void instrument::sound(std::span<const partial> partials, std::uint16_t pitch, std::uint16_t duration,
                       std::uint16_t attenuation) {
    for (const partial& p : partials) {
        // 10465 by 10/3 gives 34880 dividing first and 34883 multiplying first; the product is
        // formed in 32 bits, as 104650 would not fit in 16.
        const std::uint32_t frequency = p.dividefirst ? std::uint32_t{pitch} / p.divisor * p.multiplier
                                                      : std::uint32_t{pitch} * p.multiplier / p.divisor;
        // Tested before the narrowing below, which would wrap 69760 to 4224.
        if (frequency > 65535 || frequency < lowestfrequency(p.kind))
            continue;
        const auto f = static_cast<std::uint16_t>(frequency);
        // Levels are attenuations, so a larger offset is quieter: 10 plus 18 gives 28 dB.
        const auto level = static_cast<std::uint16_t>(attenuation + p.leveloffset);
        generator* voice = nullptr;
        switch (p.kind) {
        case voicekind::sine:
            voice = new (std::nothrow) sinegen(*this, f, duration, level);
            break;
        case voicekind::trapezoid:
            voice = new (std::nothrow) trapezgen(*this, f, duration, level, p.slope);
            break;
        case voicekind::pluck:
            voice = new (std::nothrow) pluckgen(*this, f, duration, level);
            break;
        case voicekind::noise:
            voice = new (std::nothrow) noisegen(*this, f, duration, level);
            break;
        }
        if (voice == nullptr)
            continue;
        // The chain owns the modulators; one that cannot be allocated is left out.
        if (p.tremolorate != 0)
            static_cast<void>(new (std::nothrow) tremolo(&voice->chain, p.tremolorate, p.tremolodepth));
        const envelopeshape& e = p.envelope;
        static_cast<void>(new (std::nothrow) attackdecay(&voice->chain, e.attack, e.decaydepth, e.decay,
                                                          e.sustainstep, e.releasestep));
    }
}

}  // namespace tonwerk
