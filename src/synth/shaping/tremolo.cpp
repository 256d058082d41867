#include "synth/shaping/tremolo.h"

#include <algorithm>

#include "audio/decibel.h"
#include "synth/voices/sinetable.h"

namespace tonwerk {

namespace {

// The deepest swing whose hundredths fit 16 bits, so that the dB never
// rises with the sine.
constexpr std::uint16_t monotonedepth = 3276;

// Hundredths of the swing for a sine value: depth * 10 - s * depth * 10 / 32768.
std::uint16_t swinghundredths(std::int32_t s, std::int32_t mean) {
    return static_cast<std::uint16_t>(mean - static_cast<std::int32_t>(std::int64_t{s} * mean / 32768));
}

// The whole dB the attenuation rounds those hundredths to.
std::uint16_t swingdb(std::int32_t s, std::int32_t mean) {
    return static_cast<std::uint16_t>(wholedb(swinghundredths(s, mean)));
}

// The first phase after p, at most a period later, whose dB differs from
// db, the dB at p; p + sineperiod when the whole period has that dB. The
// sine rises to 4000, falls to 12000 and rises to 16000, and on each such
// stretch the dB moves one way only, so the dB leaves a stretch's run of db
// at most once: a binary search finds where.
std::uint32_t runend(std::uint32_t p, std::uint16_t db, std::int32_t mean) {
    const auto same = [db, mean](std::uint32_t x) { return swingdb(sinevalue(x), mean) == db; };
    const std::uint32_t limit = p + sineperiod;
    std::uint32_t at = p;
    while (at < limit) {
        const std::uint32_t base = at - at % sineperiod;
        const std::uint32_t within = at - base;
        const std::uint32_t turn = within < sinequarter ? sinequarter : within < 3 * sinequarter ? 3 * sinequarter
                                                                                                 : sineperiod;
        const std::uint32_t end = std::min(base + turn, limit);
        if (same(end)) {
            at = end;
            continue;
        }
        std::uint32_t low = at + 1;
        std::uint32_t high = end;
        while (low < high) {
            const std::uint32_t middle = low + (high - low) / 2;
            if (same(middle))
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }
    return limit;
}

}  // namespace

tremolo::tremolo(modchain* chain, std::uint16_t rate, std::uint16_t depth)
    : modulator(chain, "tremolo"), rate(rate), depth(depth) {
    const std::uint32_t advance = 2u * rate % sineperiod;
    if (advance != 0)
        peradvance = ((std::uint64_t{1} << 32) + advance - 1) / advance;
    if (depth <= monotonedepth)
        takechanges();
}

void tremolo::takechanges() {
    // The lists of the depths that started last: the partials of the
    // instruments share a few depths, and a list depends on the depth alone.
    struct keptlist {
        std::uint16_t depth = 0;
        bool valid = false;
        bool listed = false;
        std::uint16_t count = 0;
        std::array<std::uint16_t, changecapacity> changes{};
    };
    constexpr std::size_t keptdepths = 4;
    static std::array<keptlist, keptdepths> kept;
    static std::size_t next = 0;
    for (const keptlist& k : kept) {
        if (k.valid && k.depth == depth) {
            listed = k.listed;
            changecount = k.count;
            changes = k.changes;
            return;
        }
    }
    listchanges();
    kept[next] = {depth, true, listed, changecount, changes};
    next = (next + 1) % keptdepths;
}

void tremolo::listchanges() {
    const std::int32_t mean = std::int32_t{depth} * 10;
    const auto dbat = [mean](std::uint32_t p) { return swingdb(sinevalue(p), mean); };
    changecount = 0;
    if (dbat(0) != dbat(sineperiod - 1))
        changes[changecount++] = 0;
    for (std::uint32_t p = 0;;) {
        p = runend(p, dbat(p), mean);
        if (p >= sineperiod)
            break;
        if (changecount == changecapacity)
            return;
        changes[changecount++] = static_cast<std::uint16_t>(p);
    }
    listed = true;
}

std::uint32_t tremolo::nextchange(std::uint32_t phase, std::uint16_t db, std::int32_t mean) {
    if (!listed)
        return runend(phase, db, mean);
    if (changecount == 0)
        return phase + sineperiod;
    // The phase moves on from stretch to stretch, so the search starts at
    // the change found last, and from the first one when the phase has
    // come round again.
    std::uint16_t k = changehint;
    if (k > 0 && changes[k - 1] > phase)
        k = 0;
    while (k < changecount && changes[k] <= phase)
        ++k;
    changehint = k;
    return k != changecount ? changes[k] : changes[0] + sineperiod;
}

void tremolo::startrun() {
    const std::int32_t mean = std::int32_t{depth} * 10;
    const std::uint32_t step = 2u * rate;
    const std::uint32_t start = step * counter;
    if (depth > monotonedepth) {
        runleft = 1;
        runhundredths = swinghundredths(sinevalue(start), mean);
        return;
    }
    // A stretch also ends before the phase products wrap 32 bits, where the
    // phase jumps.
    const std::uint32_t advance = step % sineperiod;
    const std::uint32_t phase = start % sineperiod;
    const std::uint16_t db = swingdb(wholesine[phase], mean);
    std::uint64_t length = UINT32_MAX;
    if (advance != 0) {
        // The numerator stays below two periods, where the reciprocal is exact.
        const std::uint64_t positions = nextchange(phase, db, mean) - phase + advance - 1;
        length = (positions * peradvance) >> 32;
    }
    if (step != 0 && (length - 1) * step > UINT32_MAX - start)
        length = (UINT32_MAX - start) / step + std::uint64_t{1};
    runleft = static_cast<std::uint32_t>(length);
    runhundredths = static_cast<std::uint16_t>(db * 100);
}

void tremolo::skip(std::uint16_t count) {
    // The stretch under way goes on; one that starts later is found from the
    // counter, wherever in it the counter is.
    runleft = count < runleft ? runleft - count : 0;
    counter += count;
}

std::uint16_t tremolo::stretches(std::uint16_t count, dbrun* runs) {
    std::uint16_t n = 0;
    while (count > 0) {
        if (runleft == 0)
            startrun();
        const auto length = static_cast<std::uint16_t>(std::min<std::uint32_t>(runleft, count));
        runs[n++] = {length, runhundredths};
        runleft -= length;
        counter += length;
        count = static_cast<std::uint16_t>(count - length);
    }
    return n;
}

}  // namespace tonwerk
