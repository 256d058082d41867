// The instruments that play a note at its own pitch: each is a recipe of
// partials over the tone's frequency, held at least a minimum time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "synth/instruments/instrument.h"

namespace tonwerk {

struct melodicrecipe {
    std::span<const partial> partials;
    std::uint16_t minduration;  // samples a note is held at least
};

template <const melodicrecipe& recipe>
class melodicinstrument final : public instrument {
public:
    using instrument::instrument;

    // Starts the recipe's partials over freq, held for the duration.
    void play(std::uint16_t freq, std::uint16_t duration, std::uint16_t attenuation) override {
        sound(recipe.partials, freq, std::max(duration, recipe.minduration), attenuation);
    }
};

extern const melodicrecipe pianorecipe;
extern const melodicrecipe organrecipe;
extern const melodicrecipe stringsrecipe;
extern const melodicrecipe bellrecipe;
extern const melodicrecipe telephonerecipe;
extern const melodicrecipe chromaticrecipe;
extern const melodicrecipe bassrecipe;
extern const melodicrecipe synthbassrecipe;

using piano = melodicinstrument<pianorecipe>;
using organ = melodicinstrument<organrecipe>;
using strings = melodicinstrument<stringsrecipe>;
using bell = melodicinstrument<bellrecipe>;
using telephone = melodicinstrument<telephonerecipe>;
using chromatic = melodicinstrument<chromaticrecipe>;
using bass = melodicinstrument<bassrecipe>;
using synthbass = melodicinstrument<synthbassrecipe>;

}  // namespace tonwerk
