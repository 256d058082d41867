// The minimal standard (Park-Miller) random sequence on one process-wide seed,
// shared by every noise-based voice so that a tune always sounds the same.
#pragma once

#include <cstdint>

namespace tonwerk {

// The seed cell; 1 when the program starts and never set again by it.
extern std::int32_t randomseed;

// Advances the seed and returns it: a value in 1 .. 2^31 - 2.
std::int32_t nextrandom();

}  // namespace tonwerk
