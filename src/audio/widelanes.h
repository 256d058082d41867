// The switches for the wide vector code, and the generic helpers of its
// AVX2 forms: sixteen 16-bit lanes per register. TONWERK_WIDELANES is 1
// where the AVX2 forms are built; they run only on a processor that has
// AVX2, and TONWERK_PORTABLE builds the baseline loops alone, so that they
// too are tested. TONWERK_WIDECLONES in front of a function builds it for
// AVX2 as well, chosen when the program starts. TONWERK_WASMLANES is 1 in a
// WebAssembly build with SIMD (-msimd128), whose forms in eight 16-bit lanes
// run wherever the module loads; TONWERK_PORTABLE leaves them out as well.
#pragma once

#if defined(__x86_64__) && !defined(TONWERK_PORTABLE)
#define TONWERK_WIDELANES 1
#if defined(__clang__)
// clang names the dispatcher of a function built twice apart from the
// function, so that calls from other files would find nothing to link: its
// builds (the fuzzers) build such functions once, for the baseline.
#define TONWERK_WIDECLONES
#else
#define TONWERK_WIDECLONES [[gnu::target_clones("avx2", "default")]]
#endif
#include <immintrin.h>
#else
#define TONWERK_WIDELANES 0
#define TONWERK_WIDECLONES
#endif

#if defined(__wasm_simd128__) && !defined(TONWERK_PORTABLE)
#define TONWERK_WASMLANES 1
#else
#define TONWERK_WASMLANES 0
#endif

#if TONWERK_WIDELANES

#include <cstdint>

namespace tonwerk {

// Whether the processor runs AVX2, asked once as the program starts, before
// the objects of any file that includes this one, so that a loop costs no
// further test.
inline const bool wideprocessor = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

// True when the processor runs AVX2.
inline bool widelanes() {
    return wideprocessor;
}

// Sixteen samples from memory at any alignment.
[[gnu::target("avx2")]] inline __m256i loadlanes(const std::int16_t* samples) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples));
}

// Sixteen samples to memory at any alignment.
[[gnu::target("avx2")]] inline void storelanes(std::int16_t* samples, __m256i lanes) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(samples), lanes);
}

// The sum of the eight 32-bit lanes.
[[gnu::target("avx2")]] inline std::int32_t lanesum(__m256i lanes) {
    __m128i s = _mm_add_epi32(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4e));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xb1));
    return _mm_cvtsi128_si32(s);
}

// The eight signed 16-bit lanes folded into one: each flipped by key orders
// them as unsigned lanes, the one to keep the least.
[[gnu::target("avx2")]] inline std::int16_t leastflipped(__m128i lanes, std::int16_t key) {
    const __m128i least = _mm_minpos_epu16(_mm_xor_si128(lanes, _mm_set1_epi16(key)));
    return static_cast<std::int16_t>(_mm_cvtsi128_si32(least) ^ key);
}

// The largest of the sixteen signed 16-bit lanes.
[[gnu::target("avx2")]] inline std::int16_t lanemax(__m256i lanes) {
    return leastflipped(_mm_max_epi16(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1)), 0x7fff);
}

// The smallest of the sixteen signed 16-bit lanes.
[[gnu::target("avx2")]] inline std::int16_t lanemin(__m256i lanes) {
    return leastflipped(_mm_min_epi16(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1)), -32768);
}

}  // namespace tonwerk

#endif
