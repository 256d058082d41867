// What the notes of one engine share: the kept voices and sine cycles, the
// seed of the random sequence its noise-based voices draw from, and its
// tremolos' swing tables. Each engine owns one, so that two engines never
// meet, and a tune rendered again by a new engine sounds the same.
#pragma once

#include <cstdint>

#include "synth/arith/nextrandom.h"
#include "synth/shaping/tremolo.h"
#include "synth/voices/sinecycle.h"
#include "synth/voices/voicestore.h"

namespace tonwerk {

struct synthcontext {
    // A context whose voice store keeps at most storeroom samples.
    explicit synthcontext(std::uint32_t storeroom = storelimit) : voices(storeroom) {}

    voicestore voices;
    cyclestore cycles;
    std::int32_t seed = firstseed;
    swingtables swings;
};

}  // namespace tonwerk
