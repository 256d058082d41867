#include "audio/alawblock.h"

#include <algorithm>
#include <array>

#include "audio/widelanes.h"

namespace tonwerk {

namespace {

// Magnitudes of a sample, -32768's included, in steps of 16.
constexpr int blocksteps = 32768 / 16 + 1;

// The 7-bit code (segment × 16 + step) of each magnitude / 16: a segment's
// step takes the magnitude's bits from the fifth upward, so the 16
// magnitudes of one step of 16 share their code.
constexpr std::array<std::uint8_t, blocksteps> blockcodes = [] {
    std::array<std::uint8_t, blocksteps> table{};
    for (int k = 0; k < blocksteps; ++k) {
        const std::int32_t magnitude = k * 16;
        const std::uint8_t segment = alawseg(magnitude);
        const int shift = segment < 2 ? 4 : segment + 3;
        table[static_cast<std::size_t>(k)] =
            segment == 8 ? 0x7F : static_cast<std::uint8_t>(segment * 16 + ((magnitude >> shift) & 15));
    }
    return table;
}();

std::uint8_t alawbyte(std::int16_t sample) {
    // 0xD5 for a sample of sign bit 0, 0x55 for one of sign bit 1, formed
    // from the sign bit itself: audio signs defeat a branch.
    const auto sign = static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> 15);
    const auto mask = static_cast<std::uint8_t>(0x55 | ((sign ^ 1) << 7));
    const std::int32_t magnitude = sample >= 0 ? sample : -std::int32_t{sample};
    return static_cast<std::uint8_t>(blockcodes[static_cast<std::size_t>(magnitude >> 4)] ^ mask);
}

#if TONWERK_WIDELANES
// The codes of sixteen samples in AVX2 lanes, as alawbyte forms them: the
// segment counted from the magnitude's thresholds, the step shifted out by a
// multiplication that a byte shuffle picks by segment. A magnitude of 32768
// codes as 32767 does.
[[gnu::target("avx2")]] __m128i alawlanes(__m256i samples) {
    const __m256i magnitude = _mm256_min_epu16(_mm256_abs_epi16(samples), _mm256_set1_epi16(32767));
    __m256i segment = _mm256_setzero_si256();
    for (std::int16_t threshold = 255; threshold < 32767; threshold = static_cast<std::int16_t>(threshold * 2 + 1))
        segment = _mm256_sub_epi16(segment, _mm256_cmpgt_epi16(magnitude, _mm256_set1_epi16(threshold)));
    // 2^(16 - shift) by segment 0 .. 7: low bytes at table places 0 .. 7, high bytes at 8 .. 15.
    const __m256i multipliers = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, -128, 64, 16, 16, 8, 4, 2, 1, 0, 0, 0, 0, 0, 0,
                                                 0, 0, -128, 64, 16, 16, 8, 4, 2, 1, 0, 0);
    const __m256i places = _mm256_add_epi16(_mm256_mullo_epi16(segment, _mm256_set1_epi16(0x0101)),
                                            _mm256_set1_epi16(0x0800));
    const __m256i step = _mm256_and_si256(_mm256_mulhi_epu16(magnitude, _mm256_shuffle_epi8(multipliers, places)),
                                          _mm256_set1_epi16(15));
    const __m256i code = _mm256_or_si256(_mm256_slli_epi16(segment, 4), step);
    // 0xD5 for a sample of sign bit 0, 0x55 for one of sign bit 1.
    const __m256i mask = _mm256_xor_si256(_mm256_set1_epi16(0xD5),
                                          _mm256_and_si256(_mm256_srai_epi16(samples, 15), _mm256_set1_epi16(0x80)));
    const __m256i bytes = _mm256_xor_si256(code, mask);
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi16(bytes, bytes), 0x08));
}

// Codes the whole chunks of count samples; returns the samples coded. In
// place, the sixteen bytes of a chunk lie over samples already read.
[[gnu::target("avx2")]] std::uint16_t alawchunks(std::uint8_t* output, const std::int16_t* input, std::uint16_t count) {
    std::uint16_t i = 0;
    for (; i + 16 <= count; i = static_cast<std::uint16_t>(i + 16))
        _mm_storeu_si128(reinterpret_cast<__m128i*>(output + i), alawlanes(loadlanes(input + i)));
    return i;
}
#endif

}  // namespace

std::uint16_t alawblock(std::uint8_t* output, std::uint16_t capacity, const std::int16_t* input, std::uint16_t insize) {
    const std::uint16_t count = std::min<std::uint16_t>(capacity, insize / 2);
    std::uint16_t i = 0;
#if TONWERK_WIDELANES
    if (widelanes())
        i = alawchunks(output, input, count);
#endif
    for (; i < count; ++i) {
        const std::int16_t sample = input[i];
        output[i] = alawbyte(sample);
    }
    return static_cast<std::uint16_t>(count * 2);
}

}  // namespace tonwerk
