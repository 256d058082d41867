/*
 * Plays a plucked string by repeating a table of random entries that is smoothed again and again.
 * The constructor fills the table, filters it by level and normalises it; fill then fades from
 * current to other, its smoothed copy, and at the end of a fade swaps the two and smooths again.
 * The position, the tables and fadecounter carry over between blocks, so blocks have to be filled
 * in order.
 */
#include "synth/pluckgen.h"

#include <algorithm>
#include <utility>

#include "audio/decibel.h"

namespace tonwerk {

namespace {

// Periods shorter than this many positions are smoothed only every
// (fadespan / P)^2 periods, so that high strings keep their brightness longer.
constexpr std::int32_t fadespan = 80;

// The two-tap brightness filter, (1 + g)/2 * a[i] + (1 - g)/2 * a[i-1] with
// g = 10^(-level/20), in factor arithmetic.
void brighten(std::int16_t* table, std::uint16_t length, std::uint16_t level) {
    const std::int64_t d = dbfactor(level);
    const std::int64_t e = d * 20000 / (d + 10000);
    // d - 9999 stays above 0 at d = 10000. For d = 100000, e = 18181 and f = 22221 give weights of
    // about 0.55 and 0.45.
    const std::int64_t f = d * 20000 / (d - 9999);
    std::int16_t previous = table[length - 1];
    for (std::uint16_t i = 0; i < length; ++i) {
        const std::int16_t entry = table[i];
        const auto own = static_cast<std::int16_t>(entry * 10000 / e);
        const auto neighbour = static_cast<std::int16_t>(previous * 10000 / f);
        table[i] = static_cast<std::int16_t>(own + neighbour);
        // The next entry needs this one unfiltered, and table[i] is already overwritten.
        previous = entry;
    }
}

}  // namespace

pluckgen::pluckgen(mixgroup& group, std::uint16_t frequency, std::uint16_t duration, std::uint16_t level)
    : generator(group, frequency, duration, level), period(selectperiod(phasestep)) {
    current = tablea.data();
    other = tableb.data();
    const std::uint16_t length = period.length;
    std::generate_n(current, length, randomentry);
    brighten(current, length, level);
    normalisetable(current, length);
    std::copy_n(current, length, other);
    // A length of 20 gives 4, squared to a fade of 16 periods; from 41 up it is 1.
    const std::int32_t periods = std::max(fadespan / length, std::int32_t{1});
    fadelength = periods * periods;
    // Both tables are equal, so the first real fade can start at the first wrap.
    fadecounter = 1;
}

void pluckgen::render(std::int16_t* buffer, std::uint16_t count) {
    cycle(buffer, count, position / period.step);
}

void pluckgen::fill(std::int16_t* block, std::uint16_t count) {
    const std::uint16_t length = period.length;
    std::uint32_t c = position % length;
    for (std::uint16_t i = 0; i < count; ++i) {
        block[i] = static_cast<std::int16_t>(
            (current[c] * fadecounter + other[c] * (fadelength - fadecounter)) / fadelength);
        c += period.step;
        if (c < length)
            continue;
        c %= length;
        // Counts wraps, not samples: the blend moves one step per pass through the table.
        if (--fadecounter != 0)
            continue;
        std::swap(current, other);
        std::int16_t previous = current[length - 1];
        for (std::uint16_t k = 0; k < length; ++k) {
            other[k] = static_cast<std::int16_t>((current[k] + previous) / 2);
            previous = current[k];
        }
        normalisetable(other, length);
        fadecounter = fadelength;
    }
    atlevel(block, count);
    position += std::uint32_t{count} * period.step;
}

}  // namespace tonwerk
