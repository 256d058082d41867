#include "console/textscan.h"

namespace tonwerk {

namespace {

// What a number too large for 32 bits reads as.
constexpr std::uint32_t toolarge = 0xFFFFFFFF;

// White space as the C library counts it.
bool whitespace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The value of a digit in bases up to 16, or 16 for any other character.
std::uint32_t digitvalue(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<std::uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint32_t>(c - 'A' + 10);
    return 16;
}

}  // namespace

std::uint32_t readnumber(const char*& pos, bool automaticbase) {
    const char* p = pos;
    while (whitespace(*p))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    std::uint32_t base = 10;
    if (automaticbase && *p == '0') {
        base = 8;
        if ((p[1] == 'x' || p[1] == 'X') && digitvalue(p[2]) < 16) {
            base = 16;
            p += 2;
        }
    }
    const char* const digits = p;
    std::uint64_t value = 0;
    for (std::uint32_t digit; (digit = digitvalue(*p)) < base; ++p)
        value = value > toolarge ? value : value * base + digit;
    if (p == digits)
        return 0;
    pos = p;
    if (value > toolarge)
        return toolarge;
    const auto number = static_cast<std::uint32_t>(value);
    return negative ? 0u - number : number;
}

bool hascontrol(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if (iscontrol(static_cast<unsigned char>(text[i])))
            return true;
    return false;
}

}  // namespace tonwerk
