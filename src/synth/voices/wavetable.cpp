#include "synth/voices/wavetable.h"

#include <algorithm>
#include <array>
#include <limits>

#include "synth/voices/nextrandom.h"
#include "synth/engine/samplearith.h"
#include "audio/widelanes.h"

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

std::int16_t randomentry() {
    return entryof(nextrandom());
}

namespace {

#if TONWERK_WIDELANES
// Each 64-bit lane's seed times the leap multiplier, modulo 2^31 − 1, as
// multiplyseed works it out.
[[gnu::target("avx2")]] inline __m256i leapseeds(__m256i seeds) {
    const __m256i modulus = _mm256_set1_epi64x(randommodulus);
    const __m256i product = _mm256_mul_epu32(seeds, _mm256_set1_epi64x(leapmultiplier));
    const __m256i once = _mm256_add_epi64(_mm256_and_si256(product, modulus), _mm256_srli_epi64(product, 31));
    const __m256i twice = _mm256_add_epi64(_mm256_and_si256(once, modulus), _mm256_srli_epi64(once, 31));
    // Below 2^31 + 2, so the 32-bit difference wraps above it unless it is due.
    return _mm256_min_epu32(twice, _mm256_sub_epi32(twice, modulus));
}

// Whole leaps of the seeds from place i on, in AVX2 lanes: the seeds of even
// places in one register and of odd places in the other, so that their
// entries interleave in order. Returns the place after the last whole leap.
[[gnu::target("avx2")]] std::uint16_t leaplanes(std::int16_t* table, std::uint16_t i, std::uint16_t count,
                                                std::array<std::uint32_t, seedleap>& seeds) {
    static_assert(seedleap == 8, "two registers of four seeds");
    __m256i even = _mm256_setr_epi64x(seeds[0], seeds[2], seeds[4], seeds[6]);
    __m256i odd = _mm256_setr_epi64x(seeds[1], seeds[3], seeds[5], seeds[7]);
    const __m256i offset = _mm256_set1_epi32(16384);
    const __m256i low = _mm256_set1_epi64x(0xffffffff);
    for (; i + seedleap <= count; i = static_cast<std::uint16_t>(i + seedleap)) {
        even = leapseeds(even);
        odd = leapseeds(odd);
        const __m256i evens = _mm256_srai_epi32(_mm256_sub_epi32(even, offset), 16);
        const __m256i odds = _mm256_srai_epi32(_mm256_sub_epi32(odd, offset), 16);
        const __m256i entries = _mm256_or_si256(_mm256_and_si256(evens, low), _mm256_slli_epi64(odds, 32));
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(entries, entries), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(table + i), _mm256_castsi256_si128(packed));
    }
    alignas(32) std::uint64_t evenseeds[4];
    alignas(32) std::uint64_t oddseeds[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(evenseeds), even);
    _mm256_store_si256(reinterpret_cast<__m256i*>(oddseeds), odd);
    for (std::size_t k = 0; k < 4; ++k) {
        seeds[2 * k] = static_cast<std::uint32_t>(evenseeds[k]);
        seeds[2 * k + 1] = static_cast<std::uint32_t>(oddseeds[k]);
    }
    return i;
}
#endif

}  // namespace

tablegather randomtable(std::int16_t* table, std::uint16_t count) {
    // The first seeds step one at a time from whatever seed the cell holds.
    // Once seedleap seeds of the sequence's range are known, each of them
    // leaps seedleap places at once, so that their multiplications overlap.
    std::array<std::uint32_t, seedleap> seeds{};
    std::int32_t seed = randomseed;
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
        randomseed = seed;
    } else {
        // Whole leaps with the seeds in registers, then the rest.
        const auto leap = [table](std::uint16_t at, std::uint32_t& s) {
            s = multiplyseed(s, leapmultiplier);
            table[at] = entryof(static_cast<std::int32_t>(s));
        };
#if TONWERK_WIDELANES
        if (widelanes())
            i = leaplanes(table, i, count, seeds);
#endif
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
        randomseed = static_cast<std::int32_t>(seeds[(count - 1) % seedleap]);
    }
    return gathertable(table, count);
}

TONWERK_WIDEVECTORS tablegather gathertable(const std::int16_t* table, std::uint16_t count) {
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

// The normalisation of a table as one operation on each entry: the mean
// comes off in 16-bit wrapping arithmetic, as the cut does, and the entry
// is scaled so that the peak magnitude becomes 32767.
class normaliser {
public:
    normaliser(const std::int16_t* table, std::uint16_t count, const tablegather& gather) {
        const std::int32_t mean = gather.sum / count;
        offset = static_cast<std::uint16_t>(mean);
        // The peak magnitude of the mean-removed entries, cut to 16 bits. When
        // no cut wraps, the extremes are the gathered ones less the mean.
        std::int32_t highest = gather.highest - mean;
        std::int32_t lowest = gather.lowest - mean;
        if (highest > std::numeric_limits<std::int16_t>::max() || lowest < std::numeric_limits<std::int16_t>::min()) {
            highest = 0;
            lowest = 0;
            for (std::uint16_t i = 0; i < count; ++i) {
                const std::int16_t e = removemean(table[i]);
                highest = std::max(highest, std::int32_t{e});
                lowest = std::min(lowest, std::int32_t{e});
            }
        }
        const std::int32_t peak = std::max({highest, -lowest, std::int32_t{0}});
        const std::int32_t scale = peak == 0 ? 327670000 : 327670000 / peak;
        // e × scale / 10000 is e × (scale / 10000) plus e × (scale % 10000) /
        // 10000, whose fraction a 32-bit reciprocal gives exactly for 16-bit
        // magnitudes; both terms keep the sign of e, and their sum stays
        // within 16 bits.
        whole = static_cast<std::int16_t>(scale / 10000);
        const std::uint64_t part = ((std::uint64_t{static_cast<std::uint32_t>(scale % 10000)} << 32) + 9999) / 10000;
        fraction = {static_cast<std::uint16_t>(part >> 16), static_cast<std::uint16_t>(part), 0};
    }

    std::int16_t operator()(std::int16_t entry) const {
        const std::int16_t e = removemean(entry);
        return static_cast<std::int16_t>(e * whole + scalesample(e, fraction));
    }

#if TONWERK_WIDELANES
    // The normalisation of count entries rounded up to whole chunks, sixteen at a time.
    [[gnu::target("avx2")]] void chunks(std::int16_t* table, std::uint16_t count) const {
        const __m256i mean = _mm256_set1_epi16(static_cast<std::int16_t>(offset));
        const __m256i times = _mm256_set1_epi16(whole);
        const __m256i high = _mm256_set1_epi16(static_cast<std::int16_t>(fraction.high));
        const __m256i low = _mm256_set1_epi16(static_cast<std::int16_t>(fraction.low));
        for (std::uint16_t i = 0; i < count; i = static_cast<std::uint16_t>(i + chunkpad)) {
            const __m256i e = _mm256_sub_epi16(loadlanes(table + i), mean);
            storelanes(table + i, _mm256_add_epi16(_mm256_mullo_epi16(e, times), scalelanes(e, high, low)));
        }
    }
#endif

private:
    std::int16_t removemean(std::int16_t entry) const {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(entry) - offset);
    }

    std::uint16_t offset;
    std::int16_t whole;
    dbscale fraction;
};

}  // namespace

TONWERK_WIDEVECTORS void normalisetable(std::int16_t* table, std::uint16_t count) {
    eachsample(table, count, normaliser(table, count, gathertable(table, count)));
}

void normalisegathered(std::int16_t* table, std::uint16_t count, const tablegather& gather) {
    const normaliser normalise(table, count, gather);
#if TONWERK_WIDELANES
    if (widelanes()) {
        normalise.chunks(table, count);
        return;
    }
#endif
    const std::uint16_t chunked = wholechunks(count);
    for (std::uint16_t i = 0; i < chunked; ++i)
        table[i] = normalise(table[i]);
}

#if TONWERK_WIDELANES
namespace {

// averagepairs sixteen at a time, the gather formed as the averages are
// written; the lanes past the period take the last average. The chunks are
// read and written at whole-chunk places, as the normalisation writes and
// reads them: an entry's earlier neighbour comes from the chunk before, by
// a shift across the lanes.
[[gnu::target("avx2")]] tablegather averagelanes(std::int16_t* out, const std::int16_t* in, std::uint16_t count) {
    const std::int16_t last = count > 1 ? pairaverage(in[count - 1], in[count - 2]) : in[0];
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i lanes = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m256i sums = _mm256_setzero_si256();
    __m256i highest = _mm256_set1_epi16(last);
    __m256i lowest = highest;
    // The first entry's neighbour is the last, in the top lane of the chunk before.
    __m256i before = _mm256_set1_epi16(in[count - 1]);
    int k = 0;
    for (; k < count; k += chunkpad) {
        const __m256i entries = loadlanes(in + k);
        const __m256i earlier = _mm256_alignr_epi8(entries, _mm256_permute2x128_si256(before, entries, 0x21), 14);
        __m256i averages = pairaverages(entries, earlier);
        if (k + chunkpad > count) {
            const __m256i inside = _mm256_cmpgt_epi16(_mm256_set1_epi16(static_cast<std::int16_t>(count - k)), lanes);
            averages = _mm256_blendv_epi8(_mm256_set1_epi16(last), averages, inside);
        }
        storelanes(out + k, averages);
        sums = _mm256_add_epi32(sums, _mm256_madd_epi16(averages, ones));
        highest = _mm256_max_epi16(highest, averages);
        lowest = _mm256_min_epi16(lowest, averages);
        before = entries;
    }
    const std::int32_t padding = k - count;
    return {lanesum(sums) - padding * last, lanemax(highest), lanemin(lowest)};
}

}  // namespace
#endif

tablegather averagepairs(std::int16_t* out, const std::int16_t* in, std::uint16_t count) {
#if TONWERK_WIDELANES
    if (widelanes())
        return averagelanes(out, in, count);
#endif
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

}  // namespace tonwerk
