/*
 * Shifts out the low three velocity bits, so 100 gives 12.
 */
#include "tones/levelof.h"

namespace tonwerk {

std::uint8_t levelof(std::uint8_t velocity) {
    return static_cast<std::uint8_t>(velocity >> 3);
}

}  // namespace tonwerk
