// The AVX2 twin of the sine table's stepped read in sinetable.cpp.
#include "synth/arith/lanes.h"

#if TONWERK_WIDELANES

#include <array>

#include "synth/arith/samplearith.h"
#include "synth/arith/sinetable.h"

namespace tonwerk {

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


}  // namespace tonwerk

#endif
