#include "synth/arith/wavetable.h"

#include <algorithm>
#include <array>
#include <limits>

#include "audio/decibel.h"
#include "audio/widelanes.h"
#include "synth/arith/nextrandom.h"
#include "synth/arith/samplearith.h"

namespace tonwerk {

namespace {

// (a + b) / 2 truncated toward zero in 16-bit arithmetic: the floor of the
// average from the shared and the differing bits, one up for an odd
// negative sum.
std::int16_t pairaverage(std::int16_t a, std::int16_t b) {
    const auto floor = static_cast<std::int16_t>((a & b) + ((a ^ b) >> 1));
    return static_cast<std::int16_t>(floor + ((a ^ b) & (static_cast<std::uint16_t>(floor) >> 15)));
}

std::int16_t entryof(std::int32_t random) {
    return static_cast<std::int16_t>((random - 16384) >> 16);
}

}  // namespace

std::int16_t randomentry(std::int32_t& seed) {
    return entryof(nextrandom(seed));
}

tablegather plain::randomtable(std::int16_t* table, std::uint16_t count, std::int32_t& cell) {
    // The first seeds step one at a time from whatever seed the cell holds.
    // Once seedleap seeds of the sequence's range are known, each of them
    // leaps seedleap places at once, so that their multiplications overlap.
    std::array<std::uint32_t, seedleap> seeds{};
    std::int32_t seed = cell;
    bool leaping = true;
    std::uint16_t i = 0;
    for (; i < count && i < seedleap; ++i) {
        seed = nextseed(seed);
        seeds[i] = static_cast<std::uint32_t>(seed);
        leaping = leaping && seed > 0 && seeds[i] < randommodulus;
        table[i] = entryof(seed);
    }
    if (!leaping || i == count) {
        for (; i < count; ++i) {
            seed = nextseed(seed);
            table[i] = entryof(seed);
        }
        cell = seed;
    } else {
        // Whole leaps with the seeds in registers, then the rest.
        const auto leap = [table](std::uint16_t at, std::uint32_t& s) {
            s = multiplyseed(s, leapmultiplier);
            table[at] = entryof(static_cast<std::int32_t>(s));
        };
        auto [a, b, c, d, e, f, g, h] = seeds;
        for (; i + seedleap <= count; i = static_cast<std::uint16_t>(i + seedleap)) {
            leap(i, a);
            leap(static_cast<std::uint16_t>(i + 1), b);
            leap(static_cast<std::uint16_t>(i + 2), c);
            leap(static_cast<std::uint16_t>(i + 3), d);
            leap(static_cast<std::uint16_t>(i + 4), e);
            leap(static_cast<std::uint16_t>(i + 5), f);
            leap(static_cast<std::uint16_t>(i + 6), g);
            leap(static_cast<std::uint16_t>(i + 7), h);
        }
        seeds = {a, b, c, d, e, f, g, h};
        for (std::uint16_t j = 0; i < count; ++i, ++j)
            leap(i, seeds[j]);
        cell = static_cast<std::int32_t>(seeds[(count - 1) % seedleap]);
    }
    return gathertable(table, count);
}

TONWERK_WIDECLONES tablegather gathertable(const std::int16_t* table, std::uint16_t count) {
    // The gather in locals, so that the loop keeps it in registers.
    std::int32_t sum = 0;
    std::int16_t highest = std::numeric_limits<std::int16_t>::min();
    std::int16_t lowest = std::numeric_limits<std::int16_t>::max();
    for (std::uint16_t i = 0; i < count; ++i) {
        sum += table[i];
        highest = std::max(highest, table[i]);
        lowest = std::min(lowest, table[i]);
    }
    return {sum, highest, lowest};
}

namespace {

// The normalisation of a table as one operation on each entry.
class normaliser {
public:
    explicit normaliser(const tablescale& scale) : scale(scale) {}

    std::int16_t operator()(std::int16_t entry) const {
        const std::int16_t e = removemean(entry, scale.offset);
        return static_cast<std::int16_t>(e * scale.whole + scalesample(e, {scale.high, scale.low, 0}));
    }

private:
    tablescale scale;
};

}  // namespace

std::int32_t wrappedpeak(const std::int16_t* table, std::uint16_t count, std::uint16_t offset) {
    std::int32_t highest = 0;
    std::int32_t lowest = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::int16_t e = removemean(table[i], offset);
        highest = std::max(highest, std::int32_t{e});
        lowest = std::min(lowest, std::int32_t{e});
    }
    return std::max(highest, -lowest);
}

TONWERK_WIDECLONES void normalisetable(std::int16_t* table, std::uint16_t count) {
    eachsample(table, count, normaliser(scaleof(table, count, gathertable(table, count))));
}

void plain::normalisesteps(std::int16_t* out, const std::int16_t* from, std::uint16_t count, std::uint16_t step,
                           std::uint16_t reads, const tablegather& gather) {
    const tablescale scale = scaleof(from, count, gather);
    const normaliser normalise(scale);
    std::uint32_t c = 0;
    for (std::uint16_t k = 0; k < reads; ++k) {
        out[k] = normalise(from[c]);
        // The step is shorter than the period, so one subtraction wraps.
        c += step;
        if (c >= count)
            c -= count;
    }
}

tablegather plain::averagepairs(std::int16_t* out, const std::int16_t* in, std::uint16_t count) {
    // Averages 1 .. count - 1 in whole chunks; the entries past them take
    // the last average, which leaves the extremes alone and comes off the
    // sum again.
    const std::size_t chunked = wholechunks(static_cast<std::uint16_t>(count - 1));
    std::int16_t* const after = out + 1;
    for (std::size_t k = 0; k < chunked; ++k)
        after[k] = pairaverage(in[k + 1], in[k]);
    const std::int16_t first = pairaverage(in[0], in[count - 1]);
    out[0] = first;
    const std::int16_t last = out[count - 1];
    for (std::size_t k = count - 1u; k < chunked; ++k)
        after[k] = last;
    const tablegather rest = gathertable(after, static_cast<std::uint16_t>(chunked));
    const auto padding = static_cast<std::int32_t>(chunked - (count - 1u));
    return {rest.sum + first - padding * last, std::max(rest.highest, first), std::min(rest.lowest, first)};
}

tablescale plain::smoothtable(std::int16_t* table, std::int16_t* averages, std::uint16_t count,
                              const tablescale& scale) {
    const normaliser normalise(scale);
    for (std::uint16_t i = 0; i < count; ++i)
        table[i] = normalise(averages[i]);
    return scaleof(averages, count, averagepairs(averages, table, count));
}

}  // namespace tonwerk
