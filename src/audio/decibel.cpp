#include "audio/decibel.h"

namespace tonwerk {

constexpr std::uint32_t dbtable[dbsteps] = {
    10000, 11220, 12589, 14125, 15849, 17783, 19953, 22387,
    25119, 28184, 31623, 35481, 39811, 44668, 50119, 56234,
    63096, 70795, 79433, 89125, 100000, 112202, 125893, 141254,
    158489, 177828, 199526, 223872, 251189, 281838, 316228, 354813,
    398107, 446684, 501187, 562341, 630957, 707946, 794328, 891251,
    1000000, 1122018, 1258925, 1412538, 1584893, 1778279, 1995262, 2238721,
    2511886, 2818383, 3162278, 3548134, 3981072, 4466836, 5011872, 5623413,
    6309573, 7079458, 7943282, 8912509, 10000000,
};

// The exponent is the least one at or above 32 with 2^exponent >= 2^15 ×
// factor; r is ceil(10000 × 2^exponent / factor). At 0 dB r would be 2^32,
// so that entry stays empty.
constinit const std::array<dbscale, dbsteps> dbscales = [] {
    std::array<dbscale, dbsteps> table{};
    for (int db = 1; db < dbsteps; ++db) {
        const std::uint64_t factor = dbtable[db];
        int bits = 0;
        while ((std::uint64_t{1} << bits) < factor)
            ++bits;
        const int exponent = bits + 15 > 32 ? bits + 15 : 32;
        const std::uint64_t r = ((std::uint64_t{10000} << exponent) + factor - 1) / factor;
        table[static_cast<std::size_t>(db)] = {static_cast<std::uint16_t>(r >> 16), static_cast<std::uint16_t>(r),
                                               static_cast<std::uint16_t>(exponent - 32)};
    }
    return table;
}();

std::uint32_t dbfactor(std::uint16_t n) {
    return n < dbsteps ? dbtable[n] : dbtable[dbsteps - 1];
}

}  // namespace tonwerk
