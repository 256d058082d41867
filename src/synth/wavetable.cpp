#include "synth/wavetable.h"

#include <algorithm>
#include <cstdlib>

#include "synth/nextrandom.h"

namespace tonwerk {

std::int16_t randomentry() {
    return static_cast<std::int16_t>((nextrandom() - 16384) >> 16);
}

void normalisetable(std::int16_t* table, std::uint16_t count) {
    std::int32_t sum = 0;
    for (std::uint16_t i = 0; i < count; ++i)
        sum += table[i];
    const std::int32_t mean = sum / count;
    std::int32_t peak = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        table[i] = static_cast<std::int16_t>(table[i] - mean);
        peak = std::max(peak, std::abs(std::int32_t{table[i]}));
    }
    const std::int32_t scale = peak == 0 ? 327670000 : 327670000 / peak;
    for (std::uint16_t i = 0; i < count; ++i)
        table[i] = static_cast<std::int16_t>(table[i] * scale / 10000);
}

}  // namespace tonwerk
