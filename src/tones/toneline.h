// The two text forms of a tone: a device console command of the upload file
// and a record initialiser of the include file.
#pragma once

#include <cstdint>
#include <cstdio>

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

// Writes "mod cmd RING tone" with the five values; a failed write is fatal.
void writeuploadline(std::FILE* stream, const toneline& tone);

// Writes the brace-enclosed record of the five values; a failed write is fatal.
void writeincludeline(std::FILE* stream, const toneline& tone);

}  // namespace tonwerk
