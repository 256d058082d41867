// The part of a tune that a ring tone keeps: the tones that sound between
// two times, cut to them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tones/toneline.h"

namespace tonwerk {

// From and to in 8 kHz periods of the output's time; without an end the part
// runs to the tune's end.
struct tunepart {
    std::uint32_t from = 0;
    std::optional<std::uint32_t> to;
};

// A tone that the part keeps: its index among the tune's tones and its times
// within the part, in 8 kHz periods.
struct parttone {
    std::uint32_t index = 0;
    std::uint32_t delay = 0;
    std::uint32_t duration = 0;
};

// The tones of the part, in order. A tone starting at S (the sum of the delays
// before it) with duration D is kept when S < to and (S >= from or S + D >
// from); it sounds from max(S, from) to min(S + D, to); its delay reaches the
// next kept tone's max(S, from), the last kept tone's min(S + delay, to) and at
// least from. The whole tune (from 0, no end) keeps every tone as it is.
std::vector<parttone> partof(std::span<const toneline> tones, const tunepart& part);

}  // namespace tonwerk
