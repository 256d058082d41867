#include "synth/tremolo.h"

#include "audio/decibel.h"
#include "synth/sinetable.h"

namespace tonwerk {

tremolo::tremolo(modchain* chain, std::uint16_t rate, std::uint16_t depth)
    : modulator(chain, "tremolo"), rate(rate), depth(depth) {}

void tremolo::apply(std::int16_t* block, std::uint16_t count) {
    const std::int32_t mean = std::int32_t{depth} * 10;
    sweepsine(2u * rate, counter, count, [block, mean](std::uint16_t i, std::int16_t s) {
        const auto swing = static_cast<std::int32_t>(std::int64_t{s} * mean / 32768);
        block[i] = attenuate(block[i], static_cast<std::uint16_t>(mean - swing));
    });
    counter += count;
}

}  // namespace tonwerk
