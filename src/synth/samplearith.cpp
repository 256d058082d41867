#include "synth/samplearith.h"

#include "audio/decibel.h"

namespace tonwerk {

void attenuateblock(std::int16_t* buffer, std::uint16_t count, std::uint16_t hundredths) {
    const auto db = static_cast<std::uint16_t>((hundredths + 50) / 100);
    if (db == 0)
        return;
    const auto factor = static_cast<std::int32_t>(dbfactor(db));
    for (std::uint16_t i = 0; i < count; ++i)
        buffer[i] = static_cast<std::int16_t>(std::int32_t{buffer[i]} * 10000 / factor);
}

std::uint16_t mixadd(std::int16_t* output, std::int16_t* block, std::uint16_t count) {
    std::uint16_t clips = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        std::int32_t sum = std::int32_t{output[i]} + block[i];
        if (sum > 32767 || sum < -32768) {
            ++clips;
            attenuateblock(block + i + 1, static_cast<std::uint16_t>(count - i - 1),
                           static_cast<std::uint16_t>(clips * 100));
            sum = sum > 0 ? 32767 : -32768;
        }
        output[i] = static_cast<std::int16_t>(sum);
    }
    return clips;
}

}  // namespace tonwerk
