/*
 * Rounds a sine-shaped attenuation to whole dB over one period and lists the stretches of equal
 * dB, so that startrun can hand out whole runs without reading the sine. Each tremolo walks its
 * own copy of the table with offset and index, while counter stands at the present run's end
 * rather than at the sample being played. Where the table cannot serve, a moving run takes over
 * and movinglevels works out each sample from the sine.
 */
#include "synth/shaping/tremolo.h"

#include <algorithm>
#include <numeric>

#include "audio/decibel.h"
#include "synth/arith/sinetable.h"

namespace tonwerk {

namespace {

// Hundredths of the swing for a sine value: depth * 10 - s * depth * 10 / 32768.
std::uint16_t swinghundredths(std::int32_t s, std::int32_t mean) {
    // The product needs 64 bits, as a large depth takes it past 2^31. With a mean of 200, s =
    // 32767 gives 200 - 199 = 1 and s = -32767 gives 399.
    return static_cast<std::uint16_t>(mean - static_cast<std::int32_t>(std::int64_t{s} * mean / 32768));
}

// The table of a swing, its samples walked through one period.
swingtable listruns(std::uint16_t rate, std::uint16_t depth) {
    swingtable table;
    const std::uint32_t advance = 2u * rate % sineperiod;
    // At 7 Hz the advance is 14, its gcd with 16000 is 2, and the period is 8000 samples.
    table.period = static_cast<std::uint16_t>(advance == 0 ? 1 : sineperiod / std::gcd(advance, sineperiod));
    const std::int32_t mean = std::int32_t{depth} * 10;
    std::uint16_t count = 0;
    for (std::uint32_t at = 0, phase = 0; at < table.period; ++at) {
        const std::uint16_t db = attenuationdb(swinghundredths(wholesine[phase], mean));
        if (count == 0 || table.runs[count - 1].db != db) {
            // table.count is still 0 here, which marks the runs already written as unusable.
            if (count == swingruncapacity)
                return table;
            if (count > 0)
                table.runs[count - 1].end = static_cast<std::uint16_t>(at);
            table.runs[count++] = {0, db};
        }
        phase += advance;
        if (phase >= sineperiod)
            phase -= sineperiod;
    }
    table.runs[count - 1].end = table.period;
    table.count = count;
    table.joined = count > 1 && table.runs[0].db == table.runs[count - 1].db;
    return table;
}

}  // namespace

const swingtable& swingtables::find(std::uint16_t rate, std::uint16_t depth) {
    for (const kepttable& k : kept) {
        if (k.valid && k.rate == rate && k.depth == depth)
            return k.table;
    }
    // Entries are replaced in turn, however recently they were found; a playing tremolo is
    // unaffected, since it holds a copy.
    kepttable& k = kept[next];
    next = (next + 1) % keptswings;
    k = {rate, depth, true, listruns(rate, depth)};
    return k.table;
}

tremolo::tremolo(modchain* chain, swingtables& swings, std::uint16_t rate, std::uint16_t depth)
    : modulator(chain, "tremolo"), rate(rate), depth(depth), table(swings.find(rate, depth)) {
    // At 7 Hz the step is 14 and tableend 306783379, the first counter whose product with 14
    // exceeds 32 bits.
    const std::uint32_t step = 2u * rate;
    if (table.count != 0)
        tableend = step == 0 ? UINT32_MAX : UINT32_MAX / step + 1;
}

void tremolo::startrun() {
    if (counter >= tableend) {
        runleft = endless;
        rundb = movingdb;
        counter += endless;
        return;
    }
    // After moveon the place is unknown: the run sought is the first that ends beyond the offset.
    if (index == unplaced) {
        offset = static_cast<std::uint16_t>(counter % table.period);
        const auto past = std::partition_point(table.runs.begin(), table.runs.begin() + table.count,
                                               [this](const swingrun& r) { return r.end <= offset; });
        index = static_cast<std::uint16_t>(past - table.runs.begin());
    } else if (index == table.count) {
        offset = 0;
        index = 0;
    }
    const swingrun& run = table.runs[index];
    // A swing of one dB throughout is one run.
    std::uint32_t length = table.count == 1 ? endless : std::uint32_t{run.end} - offset;
    rundb = run.db;
    offset = run.end;
    ++index;
    // The period's last run goes on into the next period's first.
    if (index == table.count && table.joined) {
        // Index 1 follows because run 0 is consumed here too.
        length += table.runs[0].end;
        offset = table.runs[0].end;
        index = 1;
    }
    // counter is below tableend here, so the run has at least one sample and the sum cannot wrap.
    runleft = std::min(length, tableend - counter);
    counter += runleft;
}

void tremolo::movinglevels(std::uint32_t before, std::uint16_t count, std::uint16_t* hundredths) const {
    const std::int32_t mean = std::int32_t{depth} * 10;
    // The subtraction also undoes the wrap that adding endless caused.
    sweepsine(2u * rate, counter - before, count,
              [hundredths, mean](std::uint16_t i, std::int16_t s) { hundredths[i] = swinghundredths(s, mean); });
}

void tremolo::moveon(std::uint16_t count) {
    // counter already includes the present run, so only the samples after it are added.
    counter += count;
    index = unplaced;
}

}  // namespace tonwerk
