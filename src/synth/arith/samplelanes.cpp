// The AVX2 twins of the sample loops of samplearith.cpp.
#include "synth/arith/lanes.h"

#if TONWERK_WIDELANES

#include <array>
#include <cstddef>

#include "audio/decibel.h"
#include "synth/arith/samplearith.h"

namespace tonwerk {

namespace {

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
