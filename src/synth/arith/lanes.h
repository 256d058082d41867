// The AVX2 twins of the synthesizer's block loops, for those the compiler
// does not vectorise well by itself, and the lane helpers they share. Each
// twin gives exactly what its plain loop gives and lives beside it
// (samplelanes.cpp beside samplearith.cpp, wavelanes.cpp beside
// wavetable.cpp, sinelanes.cpp beside sinetable.cpp); kernels.h alone
// chooses between them. The twins know only arithmetic types.
#pragma once

#include <cstddef>
#include <cstdint>

#include "audio/widelanes.h"
#include "synth/arith/wavetable.h"

#if TONWERK_WIDELANES

namespace tonwerk {

// plain::attenuatechunks in lanes: out[i] = in[i] through scalesample by the
// factor of each of the many dB in turn (1 to passfactors of them, none 0),
// for whole samples, a multiple of chunkpad; in may be out.
[[gnu::target("avx2")]] void attenuatelanes(std::int16_t* out, const std::int16_t* in, std::uint16_t whole,
                                            const std::uint16_t* dbs, std::size_t many);

// plain::attenuatesamples of count samples, at least chunkpad: each sample
// by its own hundredths of a dB.
[[gnu::target("avx2")]] void eachlanes(std::int16_t* block, const std::uint16_t* hundredths, std::uint16_t count);

// plain::wrapadd of count samples, at least chunkpad: adds the block into
// the output in 16-bit wrapping arithmetic, touching no sample past count;
// true when any sum left the 16-bit range.
[[gnu::target("avx2")]] bool wraplanes(std::int16_t* output, const std::int16_t* block, std::uint16_t count);

// plain::randomtable of count entries (at least one) from the seed after
// seed, which lies in 1 .. 2^31 − 2, in whole chunks: the table needs
// chunkpad entries of room past count, which are written. Returns the
// gather of the count entries and leaves seed at the last one's.
[[gnu::target("avx2")]] tablegather randomlanes(std::int16_t* table, std::uint16_t count, std::uint32_t& seed);

// plain::readsteps: out[k] = from[k × step] for n entries, eight at a time
// by 32-bit gathers.
[[gnu::target("avx2")]] void steplanes(std::int16_t* out, const std::int16_t* from, std::uint32_t step,
                                       std::uint16_t n);

// plain::averagepairs, written in whole chunks.
[[gnu::target("avx2")]] tablegather averagelanes(std::int16_t* out, const std::int16_t* in, std::uint16_t count);

// plain::normalisesteps once the scale is known: from[k × step mod length]
// normalised into out[k] by scale, for reads entries rounded up to whole
// chunks, step below length; from is read one entry past length.
[[gnu::target("avx2")]] void normaliselanes(std::int16_t* out, const std::int16_t* from, std::uint16_t length,
                                            std::uint16_t step, std::uint16_t reads, const tablescale& scale);

// plain::smoothtable: normaliselanes from averages into table by steps of
// 1, and then averagelanes from table into averages, in one pass; returns
// the normalisation of the new averages.
[[gnu::target("avx2")]] tablescale smoothlanes(std::int16_t* table, std::int16_t* averages, std::uint16_t count,
                                               const tablescale& scale);

// plain::sinesteps: out[k] = wholesine[k × advance mod sineperiod], advance
// below sineperiod, for count samples rounded up to whole chunks.
[[gnu::target("avx2")]] void sinelanes(std::int16_t* out, std::uint32_t advance, std::uint32_t count);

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

}  // namespace tonwerk

#endif
