// AVX2 forms of the sample arithmetic, for the loops that the compiler does
// not vectorise well by itself: sixteen 16-bit lanes per register.
// TONWERK_WIDELANES is 1 where they are built; they run only on a processor
// that has AVX2, and TONWERK_PORTABLE builds the baseline loops alone.
#pragma once

#if defined(__x86_64__) && !defined(TONWERK_PORTABLE)
#define TONWERK_WIDELANES 1
#include <immintrin.h>
#else
#define TONWERK_WIDELANES 0
#endif

#if TONWERK_WIDELANES

#include <cstdint>

namespace tonwerk {

// True when the processor runs AVX2.
inline bool widelanes() {
    static const bool present = __builtin_cpu_supports("avx2");
    return present;
}

// Sixteen samples from memory at any alignment.
[[gnu::target("avx2")]] inline __m256i loadlanes(const std::int16_t* samples) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples));
}

// Sixteen samples to memory at any alignment.
[[gnu::target("avx2")]] inline void storelanes(std::int16_t* samples, __m256i lanes) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(samples), lanes);
}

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
    // The low digits carry exactly when their sum wrapped below the cross term.
    const __m256i nocarry = _mm256_cmpeq_epi16(_mm256_max_epu16(lowsum, cross), lowsum);
    return _mm256_add_epi16(_mm256_add_epi16(_mm256_mulhi_epu16(magnitude, high), _mm256_set1_epi16(1)), nocarry);
}

// scalesample in each lane, for a factor without shift.
[[gnu::target("avx2")]] inline __m256i scalelanes(__m256i samples, __m256i high, __m256i low) {
    return _mm256_sign_epi16(quotientlanes(_mm256_abs_epi16(samples), high, low), samples);
}

// scalesample in each lane.
[[gnu::target("avx2")]] inline __m256i scalelanes(__m256i samples, __m256i high, __m256i low, __m128i shift) {
    const __m256i quotient = _mm256_srl_epi16(quotientlanes(_mm256_abs_epi16(samples), high, low), shift);
    return _mm256_sign_epi16(quotient, samples);
}

// The sum of the eight 32-bit lanes.
[[gnu::target("avx2")]] inline std::int32_t lanesum(__m256i lanes) {
    __m128i s = _mm_add_epi32(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4e));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xb1));
    return _mm_cvtsi128_si32(s);
}

// The sixteen signed 16-bit lanes folded into one by pick, which takes the
// larger or the smaller of each pair of lanes.
template <typename Pick>
[[gnu::target("avx2")]] inline std::int16_t lanefold(__m256i lanes, Pick pick) {
    __m128i m = pick(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1));
    m = pick(m, _mm_shuffle_epi32(m, 0x4e));
    m = pick(m, _mm_shuffle_epi32(m, 0xb1));
    m = pick(m, _mm_srli_epi32(m, 16));
    return static_cast<std::int16_t>(_mm_cvtsi128_si32(m));
}

// The largest of the sixteen signed 16-bit lanes.
[[gnu::target("avx2")]] inline std::int16_t lanemax(__m256i lanes) {
    return lanefold(lanes, [](__m128i a, __m128i b) { return _mm_max_epi16(a, b); });
}

// The smallest of the sixteen signed 16-bit lanes.
[[gnu::target("avx2")]] inline std::int16_t lanemin(__m256i lanes) {
    return lanefold(lanes, [](__m128i a, __m128i b) { return _mm_min_epi16(a, b); });
}

}  // namespace tonwerk

#endif
