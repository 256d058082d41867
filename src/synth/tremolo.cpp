#include "synth/tremolo.h"

#include "audio/decibel.h"
#include "synth/sinetable.h"

namespace tonwerk {

tremolo::tremolo(modchain* chain, std::uint16_t rate, std::uint16_t depth)
    : modulator(chain, "tremolo"), rate(rate), depth(depth) {}

void tremolo::apply(std::int16_t* block, std::uint16_t count) {
    const std::int32_t mean = std::int32_t{depth} * 10;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint32_t phase = 2u * rate * counter++;
        const auto swing = static_cast<std::int32_t>(std::int64_t{sinevalue(phase)} * mean / 32768);
        block[i] = attenuate(block[i], static_cast<std::uint16_t>(mean - swing));
    }
}

}  // namespace tonwerk
