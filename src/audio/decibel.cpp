#include "audio/decibel.h"

namespace tonwerk {

const std::uint32_t dbtable[dbsteps] = {
    10000, 11220, 12589, 14125, 15849, 17783, 19953, 22387,
    25119, 28184, 31623, 35481, 39811, 44668, 50119, 56234,
    63096, 70795, 79433, 89125, 100000, 112202, 125893, 141254,
    158489, 177828, 199526, 223872, 251189, 281838, 316228, 354813,
    398107, 446684, 501187, 562341, 630957, 707946, 794328, 891251,
    1000000, 1122018, 1258925, 1412538, 1584893, 1778279, 1995262, 2238721,
    2511886, 2818383, 3162278, 3548134, 3981072, 4466836, 5011872, 5623413,
    6309573, 7079458, 7943282, 8912509, 10000000,
};

std::uint32_t dbfactor(std::uint16_t n) {
    return n < dbsteps ? dbtable[n] : dbtable[dbsteps - 1];
}

std::int16_t attenuate(std::int16_t sample, std::uint16_t hundredths) {
    if (hundredths == 0)
        return sample;
    const auto factor = static_cast<std::int32_t>(dbfactor(static_cast<std::uint16_t>((hundredths + 50) / 100)));
    return static_cast<std::int16_t>(std::int32_t{sample} * 10000 / factor);
}

}  // namespace tonwerk
