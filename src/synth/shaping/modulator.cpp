/*
 * Attenuates samples run by run: startrun sets a run's length and dB, and runleft counts down the
 * rest of it across calls. apply and skip use up runs themselves, while attenuateeach leaves
 * runleft to its caller. release and finished travel from a modulator back to those linked before
 * it.
 */
#include "synth/shaping/modulator.h"

#include <algorithm>

#include "synth/arith/kernels.h"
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
    for (std::uint16_t at = 0; at < count;) {
        if (runleft == 0)
            startrun();
        const auto n = static_cast<std::uint16_t>(std::min<std::uint32_t>(runleft, count - at));
        if (rundb == movingdb)
            attenuateeach(block + at, n);
        else
            attenuateblock(block + at, n, static_cast<std::uint16_t>(rundb * 100));
        runleft -= n;
        at = static_cast<std::uint16_t>(at + n);
    }
}

void modulator::attenuateeach(std::int16_t* block, std::uint16_t count) const {
    std::uint16_t hundredths[voiceblock];
    for (std::uint16_t at = 0; at < count;) {
        const auto n = static_cast<std::uint16_t>(std::min<std::uint32_t>(count - at, voiceblock));
        // The first argument is how many of the run's samples are still to do at this piece, so
        // count must not exceed runleft.
        movinglevels(runleft - at, n, hundredths);
        attenuatesamples(block + at, hundredths, n);
        at = static_cast<std::uint16_t>(at + n);
    }
}

void modulator::skip(std::uint16_t count) {
    const std::uint32_t within = std::min<std::uint32_t>(count, runleft);
    runleft -= within;
    // The run is used up here: with 30 left, skipping 100 takes those 30 and hands 70 to moveon.
    if (count > within)
        moveon(count - within);
}

}  // namespace tonwerk
