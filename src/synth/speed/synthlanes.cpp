#include "synth/speed/synthlanes.h"

#if TONWERK_WIDELANES

#include <algorithm>
#include <array>

#include "synth/engine/samplearith.h"
#include "synth/voices/nextrandom.h"
#include "synth/voices/sinetable.h"

namespace tonwerk {

namespace {

// (a + b) / 2 truncated toward zero in each lane: the floor from the shared
// and the differing bits, one up for an odd negative sum.
[[gnu::target("avx2")]] inline __m256i pairaverages(__m256i a, __m256i b) {
    const __m256i differing = _mm256_xor_si256(a, b);
    const __m256i floor = _mm256_add_epi16(_mm256_and_si256(a, b), _mm256_srai_epi16(differing, 1));
    return _mm256_add_epi16(floor, _mm256_and_si256(differing, _mm256_srli_epi16(floor, 15)));
}

// scalesample's quotient of each lane's unsigned magnitude, before the shift.
[[gnu::target("avx2")]] inline __m256i quotientlanes(__m256i magnitude, __m256i high, __m256i low) {
    const __m256i cross = _mm256_mulhi_epu16(magnitude, low);
    const __m256i lowsum = _mm256_add_epi16(_mm256_mullo_epi16(magnitude, high), cross);
    // The low digits carry exactly when their sum wrapped below the cross
    // term: the saturated difference is then above 0, and the carry 1.
    const __m256i carry = _mm256_min_epu16(_mm256_subs_epu16(cross, lowsum), _mm256_set1_epi16(1));
    return _mm256_add_epi16(_mm256_mulhi_epu16(magnitude, high), carry);
}

// scalesample in each lane, for a factor without shift.
[[gnu::target("avx2")]] inline __m256i scalelanes(__m256i samples, __m256i high, __m256i low) {
    return _mm256_sign_epi16(quotientlanes(_mm256_abs_epi16(samples), high, low), samples);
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

// The sixteen 16-bit halves of two registers of eight 32-bit entries, in
// the order of the entries, each entry's bits from 16 on first cut off.
[[gnu::target("avx2")]] inline __m256i packhalves(__m256i first, __m256i second) {
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(first, second), 0xd8);
}

// The low 16 bits of the 32-bit lanes of a and then of b, in order.
[[gnu::target("avx2")]] inline __m256i lowhalves(__m256i a, __m256i b) {
    const __m256i low = _mm256_set1_epi32(0xffff);
    return packhalves(_mm256_and_si256(a, low), _mm256_and_si256(b, low));
}

// (phases + pass) mod period in each 32-bit lane, both below the period, so
// that one subtraction brings a sum back below it.
[[gnu::target("avx2")]] inline __m256i phasesum(__m256i phases, __m256i pass, __m256i period) {
    const __m256i sums = _mm256_add_epi32(phases, pass);
    return _mm256_sub_epi32(sums, _mm256_andnot_si256(_mm256_cmpgt_epi32(period, sums), period));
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

// attenuatelanes for a given number of factors. The magnitudes go through
// every factor and take the sample's sign at the end: each quotient keeps
// the sign of the sample it came from, or is 0.
template <std::size_t many>
[[gnu::target("avx2")]] inline void scalerun(std::int16_t* out, const std::int16_t* in, std::uint16_t whole,
                                             const std::uint16_t* dbs) {
    __m256i high[many];
    __m256i low[many];
    __m128i shift[many];
    for (std::size_t k = 0; k < many; ++k) {
        const dbscale& f = dbscales[dbs[k]];
        high[k] = _mm256_set1_epi16(static_cast<std::int16_t>(f.high));
        low[k] = _mm256_set1_epi16(static_cast<std::int16_t>(f.low));
        shift[k] = _mm_cvtsi32_si128(f.shift);
    }
    for (std::uint32_t i = 0; i < whole; i += chunkpad) {
        const __m256i samples = loadlanes(in + i);
        __m256i magnitude = _mm256_abs_epi16(samples);
        for (std::size_t k = 0; k < many; ++k)
            magnitude = _mm256_srl_epi16(quotientlanes(magnitude, high[k], low[k]), shift[k]);
        storelanes(out + i, _mm256_sign_epi16(magnitude, samples));
    }
}

}  // namespace

[[gnu::target("avx2")]] void attenuatelanes(std::int16_t* out, const std::int16_t* in, std::uint16_t whole,
                                            const std::uint16_t* dbs, std::size_t many) {
    // The attribute's GNU form, as only it gives the lambda the instruction set.
    byfactors(many, [&](auto factors) __attribute__((target("avx2"))) { scalerun<factors>(out, in, whole, dbs); });
}

namespace {

// Each whole dB's scale for lanes that gather it: the two digits in one
// entry, and the shift as the multiplier 2^(15 - shift), which takes a
// doubled quotient below 2^16 to its shifted value in the high half.
struct gatheredscales {
    std::array<std::int32_t, dbsteps> digits;
    std::array<std::int32_t, dbsteps> shifts;
};

const gatheredscales gathered = [] {
    gatheredscales g{};
    for (std::size_t db = 1; db < dbsteps; ++db) {
        g.digits[db] = static_cast<std::int32_t>(std::uint32_t{dbscales[db].high} << 16 | dbscales[db].low);
        g.shifts[db] = std::int32_t{1} << (15 - dbscales[db].shift);
    }
    return g;
}();

}  // namespace

namespace {

// Sixteen samples of the block, each attenuated by its own hundredths of a dB.
[[gnu::target("avx2")]] inline __m256i eachchunk(const std::int16_t* block, const std::uint16_t* hundredths) {
    // attenuationdb: (h + 50) / 100 as (x * 5243) >> 19, exact below
    // 6100, and at most 60; the saturated sum is 60 dB either way.
    const __m256i h = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hundredths));
    const __m256i rounded = _mm256_adds_epu16(h, _mm256_set1_epi16(50));
    const __m256i db = _mm256_min_epu16(_mm256_srli_epi16(_mm256_mulhi_epu16(rounded, _mm256_set1_epi16(5243)), 3),
                                        _mm256_set1_epi16(dbsteps - 1));
    const __m256i first = _mm256_cvtepu16_epi32(_mm256_castsi256_si128(db));
    const __m256i second = _mm256_cvtepu16_epi32(_mm256_extracti128_si256(db, 1));
    const __m256i digitsfirst = _mm256_i32gather_epi32(gathered.digits.data(), first, 4);
    const __m256i digitssecond = _mm256_i32gather_epi32(gathered.digits.data(), second, 4);
    const __m256i high = packhalves(_mm256_srli_epi32(digitsfirst, 16), _mm256_srli_epi32(digitssecond, 16));
    const __m256i low = lowhalves(digitsfirst, digitssecond);
    const __m256i shift = packhalves(_mm256_i32gather_epi32(gathered.shifts.data(), first, 4),
                                     _mm256_i32gather_epi32(gathered.shifts.data(), second, 4));
    // Below 1 dB the sample stays; above, every quotient is below 2^15.
    const __m256i samples = loadlanes(block);
    const __m256i quotient = quotientlanes(_mm256_abs_epi16(samples), high, low);
    const __m256i shifted = _mm256_mulhi_epu16(_mm256_slli_epi16(quotient, 1), shift);
    const __m256i kept = _mm256_cmpeq_epi16(db, _mm256_setzero_si256());
    return _mm256_blendv_epi8(_mm256_sign_epi16(shifted, samples), samples, kept);
}

}  // namespace

[[gnu::target("avx2")]] void eachlanes(std::int16_t* block, const std::uint16_t* hundredths, std::uint16_t count) {
    // The last chunk is formed from the samples before any of them change,
    // and stored after the whole chunks.
    const auto lastat = static_cast<std::uint16_t>(count - chunkpad);
    const __m256i last = eachchunk(block + lastat, hundredths + lastat);
    for (std::uint16_t i = 0; i < lastat; i = static_cast<std::uint16_t>(i + chunkpad))
        storelanes(block + i, eachchunk(block + i, hundredths + i));
    storelanes(block + lastat, last);
}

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

[[gnu::target("avx2")]] void sinelanes(std::int16_t* out, std::uint32_t advance, std::uint32_t count) {
    // Each 32-bit gather takes an entry in the low half of a lane; the last
    // entry, whose gather would read past the table, is the lanes' default.
    const auto base = reinterpret_cast<const int*>(wholesine.data());
    const __m256i last = _mm256_set1_epi32(sineperiod - 1);
    const __m256i lastentry = _mm256_set1_epi32(static_cast<std::uint16_t>(wholesine[sineperiod - 1]));
    const __m256i period = _mm256_set1_epi32(sineperiod);
    std::array<std::uint32_t, chunkpad> start;
    for (std::uint32_t j = 0; j < chunkpad; ++j)
        start[j] = j * advance % sineperiod;
    __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(start.data()));
    __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(start.data() + 8));
    const __m256i pass = _mm256_set1_epi32(static_cast<int>(chunkpad * advance % sineperiod));
    for (std::uint32_t k = 0; k < count; k += chunkpad) {
        const __m256i a = _mm256_mask_i32gather_epi32(lastentry, base, first, _mm256_cmpgt_epi32(last, first), 2);
        const __m256i b = _mm256_mask_i32gather_epi32(lastentry, base, second, _mm256_cmpgt_epi32(last, second), 2);
        storelanes(out + k, lowhalves(a, b));
        first = phasesum(first, pass, period);
        second = phasesum(second, pass, period);
    }
}

[[gnu::target("avx2")]] bool wraplanes(std::int16_t* output, const std::int16_t* block, std::uint16_t count) {
    // A sum overflowed exactly where it differs from the saturating one. The
    // last chunk's sums are formed from the output before any of it changes,
    // and stored after the whole chunks.
    const auto lastat = static_cast<std::uint16_t>(count - chunkpad);
    const __m256i lastoutput = loadlanes(output + lastat);
    const __m256i lastblock = loadlanes(block + lastat);
    const __m256i lastsums = _mm256_add_epi16(lastoutput, lastblock);
    __m256i differ = _mm256_xor_si256(lastsums, _mm256_adds_epi16(lastoutput, lastblock));
#pragma GCC unroll 4
    for (std::size_t i = 0; i < lastat; i += chunkpad) {
        const __m256i o = loadlanes(output + i);
        const __m256i b = loadlanes(block + i);
        const __m256i sums = _mm256_add_epi16(o, b);
        storelanes(output + i, sums);
        differ = _mm256_or_si256(differ, _mm256_xor_si256(sums, _mm256_adds_epi16(o, b)));
    }
    storelanes(output + lastat, lastsums);
    return _mm256_testz_si256(differ, differ) == 0;
}

}  // namespace tonwerk

#endif
