/*
 * Multiplies the seed by 16807 modulo 2^31 - 1, split so that no product overflows 32 bits.
 */
#include "synth/nextrandom.h"

namespace tonwerk {

std::int32_t randomseed = 1;

std::int32_t nextrandom() {
    std::int32_t s = randomseed;
    // Zero would stay zero for good.
    if (s == 0)
        s = 0x12345987;
    const std::int32_t hi = s / 127773;
    const std::int32_t lo = s - hi * 127773;
    s = 16807 * lo - 2836 * hi;
    if (s < 0)
        s += 2147483647;
    randomseed = s;
    return s;
}

}  // namespace tonwerk
