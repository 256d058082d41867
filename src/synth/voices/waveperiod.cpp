/*
 * Adds waves to the table until truncating its length costs under 0.5 % in pitch.
 */
#include "synth/voices/waveperiod.h"

namespace tonwerk {

waveperiod selectperiod(std::uint16_t phasestep) {
    const std::int32_t s = phasestep;
    std::int32_t length = 16000 / s;
    std::int32_t step = 1;
    // Phase step 440 passes 36/1 and 72/2, ending at 109/3.
    while ((step * 3200000 / length - 200 * s) / s >= 1) {
        ++step;
        length = step * 16000 / s;
    }
    return {static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(step)};
}

}  // namespace tonwerk
