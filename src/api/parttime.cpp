#include "api/parttime.h"

#include <charconv>
#include <cstring>

#include "audio/timing.h"

namespace tonwerk {

namespace {

// A day in seconds, a day in minutes: longer than any ring tone's tune.
constexpr std::uint64_t longestseconds = 86400;
constexpr std::uint64_t longestminutes = 1440;
constexpr std::uint64_t secondsperminute = 60;
constexpr std::uint64_t millispersecond = 1000;
// Digits of a time's fraction of a second, at most: milliseconds.
constexpr std::size_t fractiondigits = 3;

bool isdigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool parsetime(const char* text, std::uint32_t& periods) {
    const char* const end = text + std::strlen(text);
    std::uint32_t leading = 0;
    const auto read = std::from_chars(text, end, leading);
    if (read.ec != std::errc{})
        return false;
    const char* pos = read.ptr;
    std::uint64_t millis = 0;
    const bool minutes = pos != end && *pos == ':';
    if (minutes) {
        if (leading > longestminutes || end - pos < 3 || !isdigit(pos[1]) || !isdigit(pos[2]))
            return false;
        const auto seconds = static_cast<std::uint64_t>((pos[1] - '0') * 10 + (pos[2] - '0'));
        if (seconds >= secondsperminute)
            return false;
        millis = (leading * secondsperminute + seconds) * millispersecond;
        pos += 3;
    } else {
        millis = std::uint64_t{leading} * millispersecond;
    }
    if (pos != end) {
        const std::size_t decimals = static_cast<std::size_t>(end - pos) - 1;
        if (*pos != '.' || decimals == 0 || decimals > fractiondigits)
            return false;
        std::uint64_t fraction = 0;
        for (std::size_t digit = 0; digit < fractiondigits; ++digit) {
            const char c = digit < decimals ? pos[1 + digit] : '0';
            if (!isdigit(c))
                return false;
            fraction = fraction * 10 + static_cast<std::uint64_t>(c - '0');
        }
        millis += fraction;
    }
    // Seconds alone reach a day at most; minutes take all the seconds of the last one.
    if (!minutes && millis > longestseconds * millispersecond)
        return false;
    periods = static_cast<std::uint32_t>(millis * samplespermilli);
    return true;
}

}  // namespace tonwerk
