#include "synth/wavetable.h"

#include <algorithm>

#include "synth/nextrandom.h"
#include "synth/samplearith.h"

namespace tonwerk {

namespace {

std::int16_t entryof(std::int32_t random) {
    return static_cast<std::int16_t>((random - 16384) >> 16);
}

}  // namespace

std::int16_t randomentry() {
    return entryof(nextrandom());
}

void randomtable(std::int16_t* table, std::uint16_t count) {
    // The seed stays in a register for the whole table.
    std::int32_t seed = randomseed;
    for (std::uint16_t i = 0; i < count; ++i) {
        seed = nextseed(seed);
        table[i] = entryof(seed);
    }
    randomseed = seed;
}

void normalisetable(std::int16_t* table, std::uint16_t count) {
    std::int32_t sum = 0;
    for (std::uint16_t i = 0; i < count; ++i)
        sum += table[i];
    normalisesummed(table, count, sum);
}

TONWERK_WIDEVECTORS void normalisesummed(std::int16_t* table, std::uint16_t count, std::int32_t sum) {
    const std::int32_t mean = sum / count;
    // The peak magnitude from the 16-bit extremes.
    std::int16_t highest = 0;
    std::int16_t lowest = 0;
    eachsample(table, count, [mean, &highest, &lowest](std::int16_t entry) {
        const auto e = static_cast<std::int16_t>(entry - mean);
        highest = std::max(highest, e);
        lowest = std::min(lowest, e);
        return e;
    });
    const std::int32_t peak = std::max(std::int32_t{highest}, -std::int32_t{lowest});
    const std::int32_t scale = peak == 0 ? 327670000 : 327670000 / peak;
    // e × scale / 10000 is e × (scale / 10000) plus e × (scale % 10000) / 10000,
    // whose fraction a 32-bit reciprocal gives exactly for 16-bit magnitudes;
    // both terms keep the sign of e, and their sum stays within 16 bits.
    const auto whole = static_cast<std::int16_t>(scale / 10000);
    const std::uint64_t part = ((std::uint64_t{static_cast<std::uint32_t>(scale % 10000)} << 32) + 9999) / 10000;
    const dbscale fraction{static_cast<std::uint16_t>(part >> 16), static_cast<std::uint16_t>(part), 0};
    eachsample(table, count, [whole, fraction](std::int16_t e) {
        return static_cast<std::int16_t>(e * whole + scalesample(e, fraction));
    });
}

TONWERK_WIDEVECTORS std::int32_t averagepairs(std::int16_t* out, const std::int16_t* in, std::uint16_t count) {
    out[0] = static_cast<std::int16_t>((in[0] + in[count - 1]) / 2);
    std::int32_t sum = out[0];
    for (std::uint16_t k = 1; k < count; ++k) {
        const auto average = static_cast<std::int16_t>((in[k] + in[k - 1]) / 2);
        out[k] = average;
        sum += average;
    }
    return sum;
}

}  // namespace tonwerk
