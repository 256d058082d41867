// A tone as its text lines show it, and its line of the include file: a
// record initialiser for building a tune into firmware.
#pragma once

#include <cstdint>

#include "base/bytesink.h"

namespace tonwerk {

// A tone as the text lines print it: delay and duration at their full 32 bits,
// before the tone list cuts them to 16.
struct toneline {
    std::uint8_t instclass = 0;
    std::uint8_t level = 0;
    std::uint16_t freq = 0;
    std::uint32_t delay = 0;
    std::uint32_t duration = 0;
};

// Formats the five values, in this order, with format; false when the write failed.
bool printtone(bytesink& sink, const char* format, const toneline& tone);

// Writes the brace-enclosed record of the five values, ending in carriage
// return and line feed; false when the write failed.
bool writeincludeline(bytesink& sink, const toneline& tone);

}  // namespace tonwerk
