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

// ceil(10000 × 2^40 / factor). The rounding error, below 2^-25 for magnitudes
// up to 32768, is smaller than the least fraction 1 / factor > 2^-24 that a
// quotient can have, so the truncated product equals the truncated quotient.
constexpr std::array<std::uint64_t, dbsteps> dbreciprocal = [] {
    std::array<std::uint64_t, dbsteps> table{};
    for (int n = 0; n < dbsteps; ++n) {
        const std::uint64_t scaled = std::uint64_t{10000} << dbreciprocalshift;
        table[n] = (scaled + dbtable[n] - 1) / dbtable[n];
    }
    return table;
}();

std::uint32_t dbfactor(std::uint16_t n) {
    return n < dbsteps ? dbtable[n] : dbtable[dbsteps - 1];
}

}  // namespace tonwerk
