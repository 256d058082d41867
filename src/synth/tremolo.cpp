#include "synth/tremolo.h"

#include "synth/samplearith.h"
#include "synth/sinetable.h"

namespace tonwerk {

namespace {

// Whole dB of the swing for a sine value: the hundredths depth * 10 - s *
// depth * 10 / 32768, rounded as the attenuation rounds them.
std::uint16_t swingdb(std::int32_t s, std::int32_t mean) {
    const auto swing = static_cast<std::int32_t>(std::int64_t{s} * mean / 32768);
    const auto hundredths = static_cast<std::uint16_t>(mean - swing);
    return static_cast<std::uint16_t>((hundredths + 50u) / 100);
}

// The least sine value in [low, high + 1] whose dB is at most db; the dB
// never rises with the sine while the hundredths fit 16 bits.
std::int32_t leastwithin(std::int32_t low, std::int32_t high, std::uint16_t db, std::int32_t mean) {
    ++high;
    while (low < high) {
        const std::int32_t middle = low + (high - low) / 2;
        if (swingdb(middle, mean) <= db)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

}  // namespace

tremolo::tremolo(modchain* chain, std::uint16_t rate, std::uint16_t depth)
    : modulator(chain, "tremolo"), rate(rate), depth(depth) {}

void tremolo::apply(std::int16_t* block, std::uint16_t count) {
    // The attenuation moves in hundredths but acts in whole dB, which stay
    // the same while the sine stays within a range: each such run of samples
    // is attenuated in one go.
    const std::int32_t mean = std::int32_t{depth} * 10;
    std::uint16_t runstart = 0;
    sweepsine(2u * rate, counter, count, [&](std::uint16_t i, std::int16_t s) {
        if (s >= runlow && s <= runhigh)
            return;
        attenuateblock(block + runstart, static_cast<std::uint16_t>(i - runstart),
                       static_cast<std::uint16_t>(rundb * 100));
        runstart = i;
        rundb = swingdb(s, mean);
        runlow = leastwithin(-32767, s, rundb, mean);
        runhigh = rundb == 0 ? 32767 : leastwithin(s, 32767, static_cast<std::uint16_t>(rundb - 1), mean) - 1;
    });
    attenuateblock(block + runstart, static_cast<std::uint16_t>(count - runstart),
                   static_cast<std::uint16_t>(rundb * 100));
    counter += count;
}

}  // namespace tonwerk
