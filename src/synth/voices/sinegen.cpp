/*
 * Plays a sine by handing out stretches of shared cycles, and falls back on the base class when
 * none serves. waveform tries the cycle at the voice's level first, then the unattenuated one.
 * Blocks read in place, filled or skipped each move position on by count, so the next starts where
 * the last ended.
 */
#include "synth/voices/sinegen.h"

#include "synth/arith/sinetable.h"

namespace tonwerk {

// With a cycle of 1000 samples, a voice held for 500 may make its level cycle, one held for 499
// not.
sinegen::sinegen(mixgroup& group, cyclestore& cycles, std::uint16_t frequency, std::uint16_t duration,
                 std::uint16_t level, bool replaying)
    : generator(group, frequency, duration, level), plain(cycles, phasestep, 0, !replaying),
      // Building a cycle at the level copies and attenuates all of it: a
      // voice held for less than half of that attenuates its own samples.
      period(cycles, phasestep, leveldb(level), !replaying && std::uint32_t{duration} * 2 >= cyclesize(phasestep)),
      takenlevel(level), takendb(leveldb(level)) {}

void sinegen::render(std::int16_t* buffer, std::uint16_t count) {
    cycle(buffer, count, position);
}

void sinegen::fill(std::int16_t* block, std::uint16_t count) {
    sweepsine(phasestep, position, count, [block](std::uint16_t i, std::int16_t s) { block[i] = s; });
    position += count;
}

void sinegen::skip(std::uint16_t count) {
    position += count;
}

const std::int16_t* sinegen::waveform(std::int16_t* wave, std::uint16_t count, std::uint16_t& hundredths) {
    if (level != takenlevel)
        return relevel(wave, count, hundredths);
    const std::int16_t* kept = period.samplesat(position, count, takendb);
    // Unattenuated samples leave hundredths as the caller set it; the level cycle already contains
    // the level, so 0 remains to apply.
    if (kept == nullptr)
        kept = plain.samplesat(position, count, 0);
    else
        hundredths = 0;
    // Returns before position moves, so the base class starts at this block's first sample.
    if (kept == nullptr)
        return generator::waveform(wave, count, hundredths);
    position += count;
    return kept;
}

// Setting takenlevel before calling waveform again makes its level test pass, which ends the
// recursion after one round.
const std::int16_t* sinegen::relevel(std::int16_t* wave, std::uint16_t count, std::uint16_t& hundredths) {
    takenlevel = level;
    takendb = leveldb(level);
    period.retake(takendb);
    return waveform(wave, count, hundredths);
}

}  // namespace tonwerk
