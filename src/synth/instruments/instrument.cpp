#include "synth/instruments/instrument.h"

#include <utility>

#include "audio/timing.h"
#include "synth/shaping/attackdecay.h"
#include "synth/shaping/tremolo.h"
#include "synth/voices/noisegen.h"
#include "synth/voices/pluckgen.h"
#include "synth/voices/sinegen.h"
#include "synth/voices/trapezgen.h"

namespace tonwerk {

namespace {

// The lowest frequency of each kind: the table-driven ones hold one period of 3.0 Hz.
constexpr std::uint16_t lowestfrequency(voicekind kind) {
    return kind == voicekind::sine ? 0 : 30;
}

// The kinds whose waveform draws nothing from the engine's random sequence,
// so that a voice of theirs sounds the same whenever it starts.
constexpr bool replayable(voicekind kind) {
    return kind == voicekind::sine || kind == voicekind::trapezoid;
}

// Samples a voice may make after its envelope has finished: the rest of the
// render call, a block at most as the program renders.
constexpr std::uint32_t endroom = blocksamples;

// The most samples a voice may make: its duration, a release of 60 steps
// and the rest of the call in which it finishes.
std::uint32_t voicesamples(std::uint16_t duration, const envelopeshape& e) {
    return duration + std::uint32_t{e.releasestep} * 60 + endroom;
}

}  // namespace

instrument::instrument(std::uint16_t attenuation, mixgroup& parent, synthcontext& context)
    : mixgroup(attenuation), mixitem(parent), context(context) {}

void instrument::render(std::int16_t* buffer, std::uint16_t count) {
    mixgroup::render(buffer, count);
}

void instrument::sound(std::span<const partial> partials, std::uint16_t pitch, std::uint16_t duration,
                       std::uint16_t attenuation) {
    for (const partial& p : partials) {
        const std::uint32_t frequency = p.dividefirst ? std::uint32_t{pitch} / p.divisor * p.multiplier
                                                      : std::uint32_t{pitch} * p.multiplier / p.divisor;
        if (frequency > 65535 || frequency < lowestfrequency(p.kind))
            continue;
        const auto f = static_cast<std::uint16_t>(frequency);
        const auto level = static_cast<std::uint16_t>(attenuation + p.leveloffset);
        const envelopeshape& e = p.envelope;
        voicetake take = replayable(p.kind) ? voicetake(context.voices, voicekey{&p, f, duration, level},
                                                        voicesamples(duration, e))
                                            : voicetake();
        // The group owns the voice from its construction, and the voice's
        // chain the modulators.
        generator* voice = nullptr;
        switch (p.kind) {
        case voicekind::sine:
            voice = new sinegen(*this, context.cycles, f, duration, level, take.replays());
            break;
        case voicekind::trapezoid:
            voice = new trapezgen(*this, f, duration, level, p.slope);
            break;
        case voicekind::pluck:
            voice = new pluckgen(*this, context.seed, f, duration, level);
            break;
        case voicekind::noise:
            voice = new noisegen(*this, context.seed, f, duration, level);
            break;
        }
        if (p.tremolorate != 0)
            new tremolo(&voice->chain, context.swings, p.tremolorate, p.tremolodepth);
        new attackdecay(&voice->chain, e.attack, e.decaydepth, e.decay, e.sustainstep, e.releasestep);
        voice->take = std::move(take);
    }
}

}  // namespace tonwerk
