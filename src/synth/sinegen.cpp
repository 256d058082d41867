#include "synth/sinegen.h"

#include "synth/levelsine.h"
#include "synth/samplearith.h"
#include "synth/sinetable.h"

namespace tonwerk {

static_assert(voiceblock <= sweepblock, "a voice's block is read in one sweep");

sinegen::sinegen(mixgroup& group, std::uint16_t frequency, std::uint16_t duration, std::uint16_t level)
    : generator(group, frequency, duration, level), period(phasestep, leveldb(level)) {
    makeoffsets(phasestep, offsets);
    preparelevelsine(leveldb(level));
}

void sinegen::render(std::int16_t* buffer, std::uint16_t count) {
    cycle(buffer, count, position);
}

void sinegen::fill(std::int16_t* block, std::uint16_t count) {
    // The shared cycle at the voice's level, which clips may have raised to
    // one that is kept; otherwise the period at the level, and a level not
    // yet built is applied to the plain sine.
    const std::uint16_t db = leveldb(level);
    period.retake(db);
    if (!period.copy(position, count, db, block)) {
        const std::int16_t* const table = levelsine(db);
        if (table != nullptr) {
            sweepperiod(table, phasestep, position, count, offsets, block);
        } else {
            sweepperiod(sineperiodtable.data(), phasestep, position, count, offsets, block);
            atlevel(block, count);
        }
    }
    position += count;
}

}  // namespace tonwerk
