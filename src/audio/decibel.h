// Attenuation of samples in decibels through a whole-dB factor table, shared
// by the ring tone generator and the synthesizer.
#pragma once

#include <array>
#include <cstdint>

namespace tonwerk {

// Factors 10^(n/20) scaled by 10000, for n = 0..60 dB.
inline constexpr int dbsteps = 61;
extern const std::uint32_t dbtable[dbsteps];

// Factor for n whole dB: the table entry, or the 60 dB entry beyond the table.
std::uint32_t dbfactor(std::uint16_t n);

// The whole dB that hundredths of a dB round to, halves up.
constexpr std::uint32_t wholedb(std::uint32_t hundredths) {
    return (hundredths + 50) / 100;
}

// The whole dB that an attenuation of hundredths of a dB applies: rounded as
// wholedb does, at most 60 dB, as the factor beyond the table is the 60 dB one.
constexpr std::uint16_t attenuationdb(std::uint32_t hundredths) {
    const std::uint32_t db = wholedb(hundredths);
    return static_cast<std::uint16_t>(db < dbsteps ? db : dbsteps - 1);
}

// A whole-dB attenuation as a multiplication: 10000 / factor rounded up to a
// 32-bit fraction r / 2^(32 + shift), r split into two 16-bit digits. With
// 2^(32 + shift) >= 2^15 * factor the error over any 16-bit magnitude stays
// below 1 / factor, the least fraction a quotient can have, so the truncated
// product equals the truncated quotient.
struct dbscale {
    std::uint16_t high;
    std::uint16_t low;
    std::uint16_t shift;
};

// Every whole dB's multiplication; 0 dB has none, as it leaves samples unchanged.
extern const std::array<dbscale, dbsteps> dbscales;

// The multiplication for an attenuation of hundredths of a dB (attenuationdb);
// hundredths of 50 or more only.
inline const dbscale& scalefor(std::uint16_t hundredths) {
    return dbscales[attenuationdb(hundredths)];
}

// sample × 10000 / factor truncated toward zero: floor(m × r / 2^(32 + shift))
// for the magnitude m, from 16-bit products whose carry is added back, the
// sign put back. Written without branches so that loops over it vectorise.
inline std::int16_t scalesample(std::int16_t sample, dbscale f) {
    const std::int32_t s = sample;
    const auto m = static_cast<std::uint16_t>(s < 0 ? -s : s);
    const auto cross = static_cast<std::uint16_t>((std::uint32_t{m} * f.low) >> 16);
    const auto lowsum = static_cast<std::uint16_t>(std::uint32_t{m} * f.high + cross);
    const auto high = static_cast<std::uint16_t>(((std::uint32_t{m} * f.high) >> 16) + (lowsum < cross));
    const auto quotient = static_cast<std::int16_t>(high >> f.shift);
    return static_cast<std::int16_t>(s < 0 ? -quotient : quotient);
}

// The sample attenuated by hundredths of a dB as attenuationdb rounds them;
// 0 leaves the sample as it is. Equals sample × 10000 / dbfactor(dB), the
// quotient truncated toward zero.
inline std::int16_t attenuate(std::int16_t sample, std::uint16_t hundredths) {
    return hundredths < 50 ? sample : scalesample(sample, scalefor(hundredths));
}

}  // namespace tonwerk
