/*
 * Produces a sine voice's blocks from a running sample position. waveform tries the shared cycle
 * at the voice's level, then a sine table for that level, then the base class's waveform. The
 * first two hand back samples that already carry the level, so they report 0 hundredths.
 */
#include "synth/sinegen.h"

#include <algorithm>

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
    sweepperiod(sineperiodtable.data(), phasestep, position, count, offsets, block);
    position += count;
}

const std::int16_t* sinegen::waveform(std::int16_t* wave, std::uint16_t count, std::uint16_t& hundredths) {
    // Clips may have raised the level to one whose cycle is kept; a level
    // whose period is not built yet is applied to the plain sine.
    const std::uint16_t db = leveldb(level);
    // Has to come before samplesat, which returns null while the cycle's level differs from db.
    period.retake(db);
    const std::int16_t* const kept = period.samplesat(position, count, db);
    if (kept != nullptr) {
        hundredths = 0;
        position += count;
        return kept;
    }
    const std::int16_t* const table = levelsine(db);
    if (table == nullptr)
        return generator::waveform(wave, count, hundredths);
    hundredths = 0;
    sweepperiod(table, phasestep, position, count, offsets, wave);
    // A kept cycle is readable chunkpad samples past count; the zeros give wave the same, so it
    // needs that much room.
    std::fill_n(wave + count, chunkpad, std::int16_t{0});
    position += count;
    return wave;
}

}  // namespace tonwerk
