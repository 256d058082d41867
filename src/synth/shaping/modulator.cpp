#include "synth/shaping/modulator.h"

#include <algorithm>

#include "audio/decibel.h"
#include "synth/engine/samplearith.h"
#include "synth/shaping/modchain.h"

namespace tonwerk {

modulator::modulator(modchain* chain, const char* name) : name(name) {
    if (chain != nullptr)
        chain->append(*this);
}

modulator::~modulator() {
    if (links.owner != nullptr)
        links.owner->remove(*this);
}

void modulator::release() {
    if (links.previous != nullptr)
        links.previous->release();
}

bool modulator::finished() const {
    return links.previous != nullptr && links.previous->finished();
}

void modulator::apply(std::int16_t* block, std::uint16_t count) {
    shape(block, block, count, 0);
}

void modulator::shape(std::int16_t* block, const std::int16_t* from, std::uint16_t count, std::uint16_t level) {
    // Blocks of any length go in parts whose stretches fit the list.
    dbrun runs[voiceblock];
    const dbscale& levelscale = dbscales[attenuationdb(level)];
    for (std::uint16_t at = 0; at < count;) {
        const auto n = static_cast<std::uint16_t>(std::min(static_cast<std::uint16_t>(count - at), voiceblock));
        const std::uint16_t listed = stretches(n, runs);
        for (std::uint16_t k = 0; k < listed; ++k) {
            if (level >= 50)
                attenuatetwice(block + at, from + at, runs[k].length, levelscale, runs[k].hundredths);
            else
                attenuaterun(block + at, from + at, runs[k].length, runs[k].hundredths);
            at = static_cast<std::uint16_t>(at + runs[k].length);
        }
    }
}

}  // namespace tonwerk
