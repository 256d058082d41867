// The AVX2 twins of the wave table loops of wavetable.cpp.
#include "synth/arith/lanes.h"

#if TONWERK_WIDELANES

#include <cstddef>

#include "synth/arith/nextrandom.h"
#include "synth/arith/samplearith.h"

namespace tonwerk {

namespace {

// (a + b) / 2 truncated toward zero in each lane: the floor from the shared
// and the differing bits, one up for an odd negative sum.
[[gnu::target("avx2")]] inline __m256i pairaverages(__m256i a, __m256i b) {
    const __m256i differing = _mm256_xor_si256(a, b);
    const __m256i floor = _mm256_add_epi16(_mm256_and_si256(a, b), _mm256_srai_epi16(differing, 1));
    return _mm256_add_epi16(floor, _mm256_and_si256(differing, _mm256_srli_epi16(floor, 15)));
}

// Each 64-bit lane's seed times the lane's multiplier, modulo 2^31 − 1: the
// product's bits above 31 fold onto those below once, which leaves at most
// twice the modulus in the low 32 bits, and the modulus comes off twice
// where it can (a 32-bit difference wraps above the value unless due).
[[gnu::target("avx2")]] inline __m256i multiplylanes(__m256i seeds, __m256i multipliers) {
    const __m256i modulus = _mm256_set1_epi64x(randommodulus);
    const __m256i product = _mm256_mul_epu32(seeds, multipliers);
    const __m256i once = _mm256_add_epi64(_mm256_and_si256(product, modulus), _mm256_srli_epi64(product, 31));
    const __m256i lower = _mm256_min_epu32(once, _mm256_sub_epi32(once, modulus));
    return _mm256_min_epu32(lower, _mm256_sub_epi32(lower, modulus));
}

// The entries of sixteen places in order from the seeds of the places 4q + j
// in the qwords q of seeds[j]: the top 16 bits of each seed less 16384.
[[gnu::target("avx2")]] inline __m256i entrylanes(const __m256i (&seeds)[4]) {
    const __m256i bias = _mm256_set1_epi32(16384);
    const __m256i outer = _mm256_sub_epi32(_mm256_blend_epi32(seeds[0], _mm256_slli_epi64(seeds[2], 32), 0xaa), bias);
    const __m256i inner = _mm256_sub_epi32(_mm256_blend_epi32(seeds[1], _mm256_slli_epi64(seeds[3], 32), 0xaa), bias);
    return _mm256_blend_epi16(_mm256_srli_epi32(outer, 16), inner, 0xaa);
}

// Each 32-bit lane modulo the period, the lane below 16 times the period:
// the period's multiples from 8 down come off where they fit, as in long
// division (a difference that wraps is the larger).
[[gnu::target("avx2")]] inline __m256i placemodulo(__m256i places, __m256i period) {
    for (int shift = 3; shift >= 0; --shift)
        places = _mm256_min_epu32(places, _mm256_sub_epi32(places, _mm256_slli_epi32(period, shift)));
    return places;
}

// A chunk's earlier neighbours: the lanes shifted up by one, the lowest
// taking the top lane of the chunk before.
[[gnu::target("avx2")]] inline __m256i earlierlanes(__m256i entries, __m256i before) {
    return _mm256_alignr_epi8(entries, _mm256_permute2x128_si256(before, entries, 0x21), 14);
}

// Lanes below inside (1 to 16) all ones and the rest zero, as the window
// of this row that starts inside lanes before its middle.
alignas(64) constexpr std::int16_t insiderow[2 * chunkpad] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                              -1, -1, -1, -1};

[[gnu::target("avx2")]] inline __m256i insidelanes(std::size_t inside) {
    return loadlanes(insiderow + chunkpad - inside);
}

// The gather of a period's entries, a chunk at a time.
class chunkgather {
public:
    [[gnu::target("avx2")]] chunkgather()
        : sums(_mm256_setzero_si256()), highest(_mm256_set1_epi16(-32768)), lowest(_mm256_set1_epi16(32767)) {}

    [[gnu::target("avx2")]] void add(__m256i entries) {
        sums = _mm256_add_epi32(sums, _mm256_madd_epi16(entries, _mm256_set1_epi16(1)));
        highest = _mm256_max_epi16(highest, entries);
        lowest = _mm256_min_epi16(lowest, entries);
    }

    // Adds the lanes below inside, the rest of a chunk lying past the
    // period: for the extremes they take the value of the first lane.
    [[gnu::target("avx2")]] void add(__m256i entries, std::size_t inside) {
        const __m256i mask = insidelanes(inside);
        sums = _mm256_add_epi32(sums, _mm256_madd_epi16(_mm256_and_si256(entries, mask), _mm256_set1_epi16(1)));
        const __m256i first = _mm256_broadcastw_epi16(_mm256_castsi256_si128(entries));
        const __m256i kept = _mm256_blendv_epi8(first, entries, mask);
        highest = _mm256_max_epi16(highest, kept);
        lowest = _mm256_min_epi16(lowest, kept);
    }

    [[gnu::target("avx2")]] tablegather total() const { return {lanesum(sums), lanemax(highest), lanemin(lowest)}; }

private:
    __m256i sums;
    __m256i highest;
    __m256i lowest;
};

// The normalisation of one chunk by a tablescale: each entry less offset in
// 16-bit wrapping arithmetic, e, becomes e × whole + scalesample(e, {high,
// low, 0}).
class normalform {
public:
    [[gnu::target("avx2")]] explicit normalform(const tablescale& scale)
        : mean(_mm256_set1_epi16(static_cast<std::int16_t>(scale.offset))),
          times(_mm256_set1_epi16(scale.whole)),
          high(_mm256_set1_epi16(static_cast<std::int16_t>(scale.high))),
          low(_mm256_set1_epi16(static_cast<std::int16_t>(scale.low))) {}

    [[gnu::target("avx2")]] __m256i operator()(__m256i entries) const {
        const __m256i e = _mm256_sub_epi16(entries, mean);
        return _mm256_add_epi16(_mm256_mullo_epi16(e, times), scalelanes(e, high, low));
    }

private:
    __m256i mean;
    __m256i times;
    __m256i high;
    __m256i low;
};


}  // namespace

// Sixteen places a leap, those of each residue modulo four in one register
// (entrylanes), each leap moving every seed on by sixteen places.
[[gnu::target("avx2")]] tablegather randomlanes(std::int16_t* table, std::uint16_t count, std::uint32_t& seed) {
    // The multipliers that take the seed to those of the first sixteen places.
    alignas(32) static constexpr std::uint64_t firstpowers[4][4] = {
        {seedpower(1), seedpower(5), seedpower(9), seedpower(13)},
        {seedpower(2), seedpower(6), seedpower(10), seedpower(14)},
        {seedpower(3), seedpower(7), seedpower(11), seedpower(15)},
        {seedpower(4), seedpower(8), seedpower(12), seedpower(16)}};
    const __m256i start = _mm256_set1_epi64x(seed);
    __m256i seeds[4];
    for (std::size_t j = 0; j < 4; ++j)
        seeds[j] = multiplylanes(start, _mm256_load_si256(reinterpret_cast<const __m256i*>(firstpowers[j])));
    const __m256i leap = _mm256_set1_epi64x(seedpower(chunkpad));
    chunkgather gather;
    std::size_t i = 0;
#pragma GCC unroll 2
    for (; i + chunkpad < count; i += chunkpad) {
        const __m256i entries = entrylanes(seeds);
        storelanes(table + i, entries);
        gather.add(entries);
        for (__m256i& s : seeds)
            s = multiplylanes(s, leap);
    }
    const std::size_t rest = count - i;
    const __m256i entries = entrylanes(seeds);
    storelanes(table + i, entries);
    gather.add(entries, rest);
    alignas(32) std::uint64_t last[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(last), seeds[(rest - 1) % 4]);
    seed = static_cast<std::uint32_t>(last[(rest - 1) / 4]);
    return gather.total();
}

// Sixteen entries a pass, each 32-bit gather taking an entry in the low half
// of a lane; no gather reads past the last entry. Beyond sixteen entries the
// last pass lies over the one before, its gathers taking each entry in the
// high half of a lane from one entry earlier. Up to sixteen, the pass
// gathers all but the last and stores them a pair at a time, and the last
// entry is read alone.
[[gnu::target("avx2")]] void steplanes(std::int16_t* out, const std::int16_t* from, std::uint32_t step,
                                       std::uint16_t n) {
    const auto base = reinterpret_cast<const int*>(from);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i stride = _mm256_set1_epi32(static_cast<int>(step));
    const __m256i first = _mm256_mullo_epi32(lanes, stride);
    const __m256i second = _mm256_add_epi32(first, _mm256_slli_epi32(stride, 3));
    if (n > chunkpad) {
        const __m256i pass = _mm256_set1_epi32(static_cast<int>(step * chunkpad));
        __m256i at = first;
        __m256i upper = second;
        for (std::uint16_t k = 0; k + chunkpad < n; k = static_cast<std::uint16_t>(k + chunkpad)) {
            const __m256i a = _mm256_i32gather_epi32(base, at, 2);
            const __m256i b = _mm256_i32gather_epi32(base, upper, 2);
            storelanes(out + k, lowhalves(a, b));
            at = _mm256_add_epi32(at, pass);
            upper = _mm256_add_epi32(upper, pass);
        }
        const __m256i back = _mm256_set1_epi32(static_cast<int>((n - chunkpad) * step - 1));
        const __m256i a = _mm256_i32gather_epi32(base, _mm256_add_epi32(first, back), 2);
        const __m256i b = _mm256_i32gather_epi32(base, _mm256_add_epi32(second, back), 2);
        storelanes(out + n - chunkpad, lowhalves(_mm256_srli_epi32(a, 16), _mm256_srli_epi32(b, 16)));
        return;
    }
    const __m256i left = _mm256_set1_epi32(n);
    const __m256i gathered = _mm256_sub_epi32(left, _mm256_set1_epi32(1));
    const __m256i none = _mm256_setzero_si256();
    const __m256i upperlanes = _mm256_add_epi32(lanes, _mm256_set1_epi32(8));
    const __m256i a = _mm256_mask_i32gather_epi32(none, base, first, _mm256_cmpgt_epi32(gathered, lanes), 2);
    const __m256i b = _mm256_mask_i32gather_epi32(none, base, second, _mm256_cmpgt_epi32(gathered, upperlanes), 2);
    const __m256i pairs = _mm256_cmpgt_epi32(_mm256_srli_epi32(left, 1), lanes);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(out), pairs, lowhalves(a, b));
    out[n - 1] = from[(n - 1u) * step];
}

// Sixteen averages at a time, at whole-chunk places as the normalisation
// reads them: an entry's earlier neighbour comes from the chunk before, the
// first entry's from the period's last.
[[gnu::target("avx2")]] tablegather averagelanes(std::int16_t* out, const std::int16_t* in, std::uint16_t count) {
    chunkgather gather;
    __m256i before = _mm256_set1_epi16(in[count - 1]);
    for (std::size_t k = 0; k < count; k += chunkpad) {
        const __m256i entries = loadlanes(in + k);
        const __m256i averages = pairaverages(entries, earlierlanes(entries, before));
        storelanes(out + k, averages);
        if (k + chunkpad > count)
            gather.add(averages, count - k);
        else
            gather.add(averages);
        before = entries;
    }
    return gather.total();
}

// By steps of 1 the entries are read in whole chunks; by longer steps,
// sixteen at a time by 32-bit gathers that take each entry in the low half
// of a lane, the places moving on by sixteen steps modulo the period.
[[gnu::target("avx2")]] void normaliselanes(std::int16_t* out, const std::int16_t* from, std::uint16_t length,
                                            std::uint16_t step, std::uint16_t reads, const tablescale& scale) {
    const normalform normalise(scale);
    if (step == 1) {
        for (std::size_t k = 0; k < reads; k += chunkpad)
            storelanes(out + k, normalise(loadlanes(from + k)));
        return;
    }
    const auto base = reinterpret_cast<const int*>(from);
    const __m256i period = _mm256_set1_epi32(length);
    // The first sixteen places, l × step for the lanes l.
    const __m256i stride = _mm256_set1_epi32(step);
    __m256i first = placemodulo(_mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), stride), period);
    __m256i second =
        placemodulo(_mm256_mullo_epi32(_mm256_setr_epi32(8, 9, 10, 11, 12, 13, 14, 15), stride), period);
    const __m256i pass = _mm256_set1_epi32(static_cast<int>(std::uint32_t{chunkpad} * step % length));
    for (std::size_t k = 0; k < reads; k += chunkpad) {
        const __m256i a = _mm256_i32gather_epi32(base, first, 2);
        const __m256i b = _mm256_i32gather_epi32(base, second, 2);
        storelanes(out + k, normalise(lowhalves(a, b)));
        first = phasesum(first, pass, period);
        second = phasesum(second, pass, period);
    }
}

// Each chunk is normalised into the table and averaged with its neighbours
// while it is still in a register; the first chunk's averages wait for the
// period's last entry.
[[gnu::target("avx2")]] tablescale smoothlanes(std::int16_t* table, std::int16_t* averages, std::uint16_t count,
                                               const tablescale& scale) {
    const normalform normalise(scale);
    const __m256i first = normalise(loadlanes(averages));
    storelanes(table, first);
    chunkgather gather;
    __m256i before = first;
    std::size_t k = chunkpad;
#pragma GCC unroll 2
    for (; k < count; k += chunkpad) {
        const __m256i entries = normalise(loadlanes(averages + k));
        storelanes(table + k, entries);
        const __m256i pairs = pairaverages(entries, earlierlanes(entries, before));
        storelanes(averages + k, pairs);
        before = entries;
        if (k + chunkpad < count)
            gather.add(pairs);
        else
            gather.add(pairs, count - k);
    }
    const __m256i pairs = pairaverages(first, earlierlanes(first, _mm256_set1_epi16(table[count - 1])));
    storelanes(averages, pairs);
    if (count > chunkpad)
        gather.add(pairs);
    else
        gather.add(pairs, count);
    return scaleof(averages, count, gather.total());
}


}  // namespace tonwerk

#endif
