// Scanning the text that the command line and the input files give: numbers
// as the C library reads them, and the bytes that would break a console line.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tonwerk {

// Reads a number at pos as the C library's strtoul does for 32 bits: leading
// white space, an optional sign (minus negates modulo 2^32), digits in base 10
// or, with automaticbase, in hexadecimal after 0x or 0X and octal after a
// leading 0; too large a number gives 2^32 - 1. Moves pos past it; without
// digits pos stays and the number is 0.
std::uint32_t readnumber(const char*& pos, bool automaticbase);

// True for a control byte (below 0x20) or 0x7F: the device console would end
// or break its line there, and a terminal could be driven by it.
constexpr bool iscontrol(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

// True when the first length bytes of text hold a control byte (a zero byte
// included).
bool hascontrol(const char* text, std::size_t length);

}  // namespace tonwerk
