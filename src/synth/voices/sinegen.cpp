#include "synth/voices/sinegen.h"

#include "synth/voices/sinetable.h"

namespace tonwerk {

sinegen::sinegen(mixgroup& group, std::uint16_t frequency, std::uint16_t duration, std::uint16_t level,
                 bool replaying)
    : generator(group, frequency, duration, level), plain(phasestep, 0, !replaying),
      // Building a cycle at the level copies and attenuates all of it: a
      // voice held for less than half of that attenuates its own samples.
      period(phasestep, leveldb(level), !replaying && std::uint32_t{duration} * 2 >= cyclesize(phasestep)) {}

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
    // Clips may have raised the level to one whose cycle is kept.
    const std::uint16_t db = leveldb(level);
    period.retake(db);
    const std::int16_t* kept = period.samplesat(position, count, db);
    if (kept == nullptr)
        kept = plain.samplesat(position, count, 0);
    else
        hundredths = 0;
    if (kept == nullptr)
        return generator::waveform(wave, count, hundredths);
    position += count;
    return kept;
}

}  // namespace tonwerk
