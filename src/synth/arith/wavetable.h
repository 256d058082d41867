// Random wave tables of the plucked-string and noise voices, in plain loops.
// The loops that have AVX2 twins are in namespace plain; kernels.h chooses
// between the two.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tonwerk {

// Table positions a voice holds: one period at 3.0 Hz and above.
inline constexpr std::uint16_t wavetablesize = 3000;

// A random table entry from the sequence of the seed, which it advances: -1 .. 32767.
std::int16_t randomentry(std::int32_t& seed);

// The sum and the extremes of a table's entries, formed while they are written.
struct tablegather {
    std::int32_t sum;
    std::int16_t highest;
    std::int16_t lowest;
};

// The normalisation of a table as one operation on each entry: the entry
// less offset (the mean) in 16-bit wrapping arithmetic, e, becomes
// e × whole + scalesample(e, {high, low, 0}), which is e × scale / 10000;
// low, high and whole are the digits of scale / 10000 from the lowest.
struct tablescale {
    std::uint16_t offset;
    std::uint16_t low;
    std::uint16_t high;
    std::int16_t whole;
};

// The entry less the mean, in 16-bit wrapping arithmetic as the cut does.
inline std::int16_t removemean(std::int16_t entry, std::uint16_t offset) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(entry) - offset);
}

// The peak magnitude of count entries less offset by removemean.
std::int32_t wrappedpeak(const std::int16_t* table, std::uint16_t count, std::uint16_t offset);

// The normalisation of count entries with their gather, which removes the
// mean and scales the peak magnitude to 32767; reads the table only where a
// mean-removed extreme leaves 16 bits.
inline tablescale scaleof(const std::int16_t* table, std::uint16_t count, tablegather gather) {
    const std::int32_t mean = gather.sum / count;
    const auto offset = static_cast<std::uint16_t>(mean);
    // The peak magnitude of the mean-removed entries, cut to 16 bits. When
    // no cut wraps, the extremes are the gathered ones less the mean.
    const std::int32_t highest = gather.highest - mean;
    const std::int32_t lowest = gather.lowest - mean;
    const std::int32_t peak = highest > std::numeric_limits<std::int16_t>::max() ||
                                      lowest < std::numeric_limits<std::int16_t>::min()
                                  ? wrappedpeak(table, count, offset)
                                  : std::max({highest, -lowest, std::int32_t{0}});
    const std::int32_t scale = peak == 0 ? 327670000 : 327670000 / peak;
    // e × scale / 10000 is e × (scale / 10000) plus e × (scale % 10000) /
    // 10000, whose fraction a 32-bit reciprocal gives exactly for 16-bit
    // magnitudes; both terms keep the sign of e, and their sum stays
    // within 16 bits. The reciprocal rounded up is the fraction of
    // scale / 10000 in 32 bits, below its whole part.
    const std::uint64_t digits = ((std::uint64_t{static_cast<std::uint32_t>(scale)} << 32) + 9999) / 10000;
    return {offset, static_cast<std::uint16_t>(digits), static_cast<std::uint16_t>(digits >> 16),
            static_cast<std::int16_t>(digits >> 32)};
}

// The gather of count entries.
tablegather gathertable(const std::int16_t* table, std::uint16_t count);

// Removes the mean of count entries and scales them to a peak of 32767.
void normalisetable(std::int16_t* table, std::uint16_t count);

namespace plain {

// Fills count entries with random entries of the seed's sequence, in order,
// advancing the seed; returns their gather. The table needs chunkpad
// entries of room past count, which may be written.
tablegather randomtable(std::int16_t* table, std::uint16_t count, std::int32_t& seed);

// out[k] = from[k × step] for n entries.
inline void readsteps(std::int16_t* out, const std::int16_t* from, std::uint32_t step, std::uint16_t n) {
    for (std::uint16_t k = 0; k < n; ++k)
        out[k] = from[k * step];
}

// normalisetable of count entries of from, whose gather the caller formed
// while writing them, into out in the order that steps of step (below count)
// read them from the start: out[k] is from[k × step mod count] normalised,
// for reads entries. out is not from; it needs chunkpad entries of room past
// reads, which may be written, and from one entry past count, which may be read.
void normalisesteps(std::int16_t* out, const std::int16_t* from, std::uint16_t count, std::uint16_t step,
                    std::uint16_t reads, const tablegather& gather);

// out[k] = (in[k] + in[k - 1]) / 2 for count entries of a period, the first
// paired with the last; returns the gather of the averages. out is not in;
// both need chunkpad entries of room past count, which out's are written.
tablegather averagepairs(std::int16_t* out, const std::int16_t* in, std::uint16_t count);

// One smoothing step of a period: table becomes averages normalised by
// scale, then averages becomes averagepairs of table; returns their
// normalisation. Both need chunkpad entries of room past count, which are
// written.
tablescale smoothtable(std::int16_t* table, std::int16_t* averages, std::uint16_t count, const tablescale& scale);

}  // namespace plain

}  // namespace tonwerk
