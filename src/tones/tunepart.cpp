#include "tones/tunepart.h"

#include <algorithm>
#include <limits>

namespace tonwerk {

std::vector<parttone> partof(std::span<const toneline> tones, const tunepart& part) {
    // Times from the tune's start: a sum of 32-bit delays needs 64 bits.
    const std::uint64_t from = part.from;
    const std::uint64_t to = part.to.has_value() ? *part.to : std::numeric_limits<std::uint64_t>::max();
    std::vector<parttone> kept;
    std::uint64_t start = 0;
    std::uint64_t keptstart = 0;   // max(S, from) of the last kept tone
    std::uint64_t keptnext = 0;    // min(S + delay, to), at least from, of the last kept tone
    for (std::uint32_t index = 0; index < tones.size(); ++index) {
        const toneline& tone = tones[index];
        const std::uint64_t end = start + tone.duration;
        if (start < to && (start >= from || end > from)) {
            const std::uint64_t begin = std::max(start, from);
            // The tones between two kept ones all start before from, so a
            // kept tone's delay is at most one tone's delay: 32 bits, as is
            // a duration cut from the tone's own.
            if (!kept.empty())
                kept.back().delay = static_cast<std::uint32_t>(begin - keptstart);
            kept.push_back(parttone{index, 0, static_cast<std::uint32_t>(std::min(end, to) - begin)});
            keptstart = begin;
            keptnext = std::max(std::min(start + tone.delay, to), from);
        }
        start += tone.delay;
    }
    if (!kept.empty())
        kept.back().delay = static_cast<std::uint32_t>(keptnext - keptstart);
    return kept;
}

}  // namespace tonwerk
