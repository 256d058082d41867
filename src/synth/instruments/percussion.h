// The percussion instruments: a tone's freq is a key number, which chooses
// the pitch and the hold time of a fixed recipe of partials.
#pragma once

#include <cstdint>
#include <span>

#include "synth/instruments/instrument.h"

namespace tonwerk {

// Keys below `below` (and not matched by an earlier row) sound at pitch for
// hold samples; the last row takes every remaining key.
struct keyrow {
    std::uint32_t below;
    std::uint16_t pitch;
    std::uint16_t hold;
};

struct keyedrecipe {
    std::span<const keyrow> keys;
    std::span<const partial> partials;
};

// The row of the key table that a key falls in.
const keyrow& findkey(std::span<const keyrow> keys, std::uint16_t key);

template <const keyedrecipe& recipe>
class keyedinstrument final : public instrument {
public:
    using instrument::instrument;

    // Starts the recipe's partials at the key's pitch, held for the key's time.
    void play(std::uint16_t freq, std::uint16_t, std::uint16_t attenuation) override {
        const keyrow& row = findkey(recipe.keys, freq);
        sound(recipe.partials, row.pitch, row.hold, attenuation);
    }
};

extern const keyedrecipe drumrecipe;
extern const keyedrecipe snarerecipe;
extern const keyedrecipe cowbellrecipe;

using drum = keyedinstrument<drumrecipe>;
using snare = keyedinstrument<snarerecipe>;
using cowbell = keyedinstrument<cowbellrecipe>;

// Hi-hats, cymbals and the other metal: the cymbal keys play the drum
// recording, the others a bright noise with two trapezoid overtones.
class percussive final : public instrument {
public:
    using instrument::instrument;

    // Starts the sound of the key (or of any pitch of a melodic tone).
    void play(std::uint16_t freq, std::uint16_t duration, std::uint16_t attenuation) override;
};

}  // namespace tonwerk
