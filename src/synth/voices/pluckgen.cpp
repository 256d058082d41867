#include "synth/voices/pluckgen.h"

#include <algorithm>
#include <utility>

#include "audio/decibel.h"
#include "synth/arith/kernels.h"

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
    const std::int64_t f = d * 20000 / (d - 9999);
    std::int16_t previous = table[length - 1];
    for (std::uint16_t i = 0; i < length; ++i) {
        const std::int16_t entry = table[i];
        const auto own = static_cast<std::int16_t>(entry * 10000 / e);
        const auto neighbour = static_cast<std::int16_t>(previous * 10000 / f);
        table[i] = static_cast<std::int16_t>(own + neighbour);
        previous = entry;
    }
}

}  // namespace

pluckgen::pluckgen(mixgroup& group, std::int32_t& seed, std::uint16_t frequency, std::uint16_t duration,
                   std::uint16_t level)
    : tablegen(group, frequency, duration, level) {
    current = tablea.data();
    other = tableb.data();
    const std::uint16_t length = period.length;
    randomtable(current, length, seed);
    brighten(current, length, level);
    normalisetable(current, length);
    std::copy_n(current, length, other);
    // The room past the period, which the averages read in whole chunks.
    std::fill_n(other + length, chunkpad, std::int16_t{0});
    scale = scaleof(averages.data(), length, averagepairs(averages.data(), other, length));
    const std::int32_t periods = std::max(fadespan / length, std::int32_t{1});
    fadelength = periods * periods;
    fadecounter = 1;
    // ceil(2^(32 + l) / K) with 2^l >= K: exact for every numerator below 2^32.
    std::uint16_t bits = 0;
    while ((std::int32_t{1} << bits) < fadelength)
        ++bits;
    fadeshift = static_cast<std::uint16_t>(32 + bits);
    perstep = ((std::uint64_t{1} << 32) + period.step - 1) / period.step;
    perfade = ((std::uint64_t{1} << fadeshift) + static_cast<std::uint64_t>(fadelength) - 1) /
                     static_cast<std::uint64_t>(fadelength);
}

std::uint32_t pluckgen::stepsto(std::uint32_t positions) const {
    return static_cast<std::uint32_t>(((positions + period.step - 1) * perstep) >> 32);
}

std::int16_t pluckgen::fade(std::int32_t numerator) const {
    const auto magnitude = static_cast<std::uint32_t>(numerator < 0 ? -numerator : numerator);
    const auto quotient = static_cast<std::int32_t>((std::uint64_t{magnitude} * perfade) >> fadeshift);
    return static_cast<std::int16_t>(numerator < 0 ? -quotient : quotient);
}

void pluckgen::smooth() {
    std::swap(current, other);
    // The averages of the table that is now current, with their
    // normalisation, were formed as it was written.
    scale = smoothtable(other, averages.data(), period.length, scale);
    fadecounter = fadelength;
}

void pluckgen::fill(std::int16_t* block, std::uint16_t count) {
    if (fadelength == 1) {
        // A fade over one period plays the current table as it is.
        steptable(block, count, current, [this](std::uint32_t) {
            smooth();
            return current;
        });
        return;
    }
    const std::uint32_t length = period.length;
    const std::uint32_t step = period.step;
    std::uint32_t c = position % length;
    for (std::uint16_t i = 0; i < count;) {
        // The samples up to the end of the period share one fade counter.
        const auto n = static_cast<std::uint16_t>(std::min<std::uint32_t>(stepsto(length - c), count - i));
        const std::int32_t now = fadecounter;
        const std::int32_t before = fadelength - fadecounter;
        for (std::uint16_t k = 0; k < n; ++k, c += step)
            block[i + k] = fade(current[c] * now + other[c] * before);
        i = static_cast<std::uint16_t>(i + n);
        if (c < length)
            break;
        // The step is shorter than the period, so one subtraction wraps.
        c -= length;
        if (--fadecounter == 0)
            smooth();
    }
    position += std::uint32_t{count} * period.step;
}

}  // namespace tonwerk
