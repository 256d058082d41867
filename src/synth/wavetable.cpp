#include "synth/wavetable.h"

#include <algorithm>
#include <limits>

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

// Adds an entry to a gather.
inline void gatherentry(tablegather& gather, std::int16_t entry) {
    gather.sum += entry;
    gather.highest = std::max(gather.highest, entry);
    gather.lowest = std::min(gather.lowest, entry);
}

tablegather randomtable(std::int16_t* table, std::uint16_t count) {
    // The seed stays in a register for the whole table.
    std::int32_t seed = randomseed;
    tablegather gather;
    for (std::uint16_t i = 0; i < count; ++i) {
        seed = nextseed(seed);
        table[i] = entryof(seed);
        gatherentry(gather, table[i]);
    }
    randomseed = seed;
    return gather;
}

void normalisetable(std::int16_t* table, std::uint16_t count) {
    tablegather gather;
    for (std::uint16_t i = 0; i < count; ++i)
        gatherentry(gather, table[i]);
    normalisegathered(table, count, gather);
}

TONWERK_WIDEVECTORS void normalisegathered(std::int16_t* table, std::uint16_t count, const tablegather& gather) {
    const std::int32_t mean = gather.sum / count;
    // The peak magnitude of the mean-removed entries, cut to 16 bits. When no
    // cut wraps, the extremes are the gathered ones less the mean.
    std::int32_t highest = gather.highest - mean;
    std::int32_t lowest = gather.lowest - mean;
    if (highest > std::numeric_limits<std::int16_t>::max() || lowest < std::numeric_limits<std::int16_t>::min()) {
        highest = 0;
        lowest = 0;
        for (std::uint16_t i = 0; i < count; ++i) {
            const auto e = static_cast<std::int16_t>(table[i] - mean);
            highest = std::max(highest, std::int32_t{e});
            lowest = std::min(lowest, std::int32_t{e});
        }
    }
    const std::int32_t peak = std::max({highest, -lowest, std::int32_t{0}});
    const std::int32_t scale = peak == 0 ? 327670000 : 327670000 / peak;
    // e × scale / 10000 is e × (scale / 10000) plus e × (scale % 10000) / 10000,
    // whose fraction a 32-bit reciprocal gives exactly for 16-bit magnitudes;
    // both terms keep the sign of e, and their sum stays within 16 bits.
    const auto whole = static_cast<std::int16_t>(scale / 10000);
    const std::uint64_t part = ((std::uint64_t{static_cast<std::uint32_t>(scale % 10000)} << 32) + 9999) / 10000;
    const dbscale fraction{static_cast<std::uint16_t>(part >> 16), static_cast<std::uint16_t>(part), 0};
    // The mean comes off in 16-bit wrapping arithmetic, as the cut does.
    const auto offset = static_cast<std::uint16_t>(mean);
    eachsample(table, count, [offset, whole, fraction](std::int16_t entry) {
        const auto e = static_cast<std::int16_t>(static_cast<std::uint16_t>(entry) - offset);
        return static_cast<std::int16_t>(e * whole + scalesample(e, fraction));
    });
}

TONWERK_WIDEVECTORS tablegather averagepairs(std::int16_t* out, const std::int16_t* in, std::uint16_t count) {
    const auto first = static_cast<std::int16_t>((in[0] + in[count - 1]) / 2);
    out[0] = first;
    // The gather in locals, so that the loop keeps it in registers.
    std::int32_t sum = first;
    std::int16_t highest = first;
    std::int16_t lowest = first;
    for (std::uint16_t k = 1; k < count; ++k) {
        const auto average = static_cast<std::int16_t>((in[k] + in[k - 1]) / 2);
        out[k] = average;
        sum += average;
        highest = std::max(highest, average);
        lowest = std::min(lowest, average);
    }
    return {sum, highest, lowest};
}

}  // namespace tonwerk
