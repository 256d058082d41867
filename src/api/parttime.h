// The times of the part of a tune as the command line gives them.
#pragma once

#include <cstdint>

namespace tonwerk {

// A time "S[.fff]" (seconds 0 to 86400) or "M:SS[.fff]" (minutes 0 to 1440,
// seconds 00 to 59), with up to three decimals, as 8 kHz periods: its
// milliseconds × 8. False for anything else: blanks, signs, other characters,
// a '.' without digits, values out of range.
bool parsetime(const char* text, std::uint32_t& periods);

}  // namespace tonwerk
