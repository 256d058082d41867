// Helpers of the synthesizer tests: rendering a group block by block, and
// building the voices a recipe should create, by hand.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "audio/timing.h"
#include "synth/arith/nextrandom.h"
#include "synth/arith/wavetable.h"
#include "synth/instruments/instrument.h"
#include "synth/instruments/synthcontext.h"
#include "synth/shaping/attackdecay.h"
#include "synth/shaping/tremolo.h"
#include "synth/voices/mixgroup.h"
#include "synth/voices/noisegen.h"
#include "synth/voices/pluckgen.h"
#include "synth/voices/sinegen.h"
#include "synth/voices/trapezgen.h"

namespace tonwerk::test {

// A group to start voices and instruments in by hand, with a context of its
// own as an engine has; it deletes them before the context.
class voicegroup : public mixgroup {
public:
    voicegroup() : mixgroup(0) {}
    ~voicegroup() override { clear(); }

    synthcontext context;
};

// The random entries that the first noise-based voice of a context draws, in order.
class randomentries {
public:
    std::int16_t operator()() { return randomentry(seed); }

private:
    std::int32_t seed = firstseed;
};

// Renders samples of the group into a zeroed buffer, in blocks of the given size.
inline std::vector<std::int16_t> rendergroup(mixgroup& group, std::size_t samples, std::uint16_t block = blocksamples) {
    std::vector<std::int16_t> out(samples, 0);
    for (std::size_t at = 0; at < samples; at += block) {
        const auto n = static_cast<std::uint16_t>(std::min<std::size_t>(block, samples - at));
        group.render(out.data() + at, n);
    }
    return out;
}

// One voice as a recipe should make it.
struct voicespec {
    voicekind kind;
    std::uint16_t frequency;
    std::uint16_t level;
    std::uint16_t slope;
    std::uint16_t tremolorate;
    std::uint16_t tremolodepth;
    envelopeshape envelope;
};

// Creates the voice in the group, with its tremolo (if any) and its envelope.
inline void addvoice(voicegroup& group, const voicespec& v, std::uint16_t duration) {
    generator* voice = nullptr;
    switch (v.kind) {
    case voicekind::sine:
        voice = new sinegen(group, group.context.cycles, v.frequency, duration, v.level);
        break;
    case voicekind::trapezoid:
        voice = new trapezgen(group, v.frequency, duration, v.level, v.slope);
        break;
    case voicekind::pluck:
        voice = new pluckgen(group, group.context.seed, v.frequency, duration, v.level);
        break;
    case voicekind::noise:
        voice = new noisegen(group, group.context.seed, v.frequency, duration, v.level);
        break;
    }
    if (v.tremolorate != 0)
        new tremolo(&voice->chain, group.context.swings, v.tremolorate, v.tremolodepth);
    const envelopeshape& e = v.envelope;
    new attackdecay(&voice->chain, e.attack, e.decaydepth, e.decay, e.sustainstep, e.releasestep);
}

}  // namespace tonwerk::test
