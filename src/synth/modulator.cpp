/*
 * Links a modulator into its chain on construction and out of it on destruction. By default
 * release and finished pass from a modulator to the one before it, so an override has to call the
 * base to keep that walk going. applystretches is the shared loop for modulators that list
 * stretches.
 */
#include "synth/modulator.h"

#include <algorithm>

#include "synth/modchain.h"
#include "synth/samplearith.h"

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

bool modulator::stretched() const {
    return false;
}

std::uint16_t modulator::stretches(std::uint16_t, dbrun*) {
    return 0;
}

void modulator::applystretches(std::int16_t* block, std::uint16_t count) {
    // Blocks of any length go in parts whose stretches fit the list.
    dbrun runs[stretchpart];
    while (count > 0) {
        const std::uint16_t n = std::min(count, stretchpart);
        const std::uint16_t listed = stretches(n, runs);
        for (std::uint16_t k = 0; k < listed; ++k) {
            attenuateblock(block, runs[k].length, runs[k].hundredths);
            block += runs[k].length;
        }
        // The stretches have to add up to n: block moves by their lengths, count by n.
        count = static_cast<std::uint16_t>(count - n);
    }
}

}  // namespace tonwerk
