// The summary of an inspected tune: what the device will play, one fact per
// line on standard output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "overview/tunetones.h"

namespace tonwerk {

// The most tones that sound at once, and for how long more tones sound than
// the ring tone generator has voices.
struct polyphony {
    std::uint32_t most = 0;
    std::uint64_t mostfrom = 0;    // 8 kHz periods: where the most first sound
    std::uint64_t overvoices = 0;  // 8 kHz periods in all
};

// The ring tone generator sounds at most this many tones at once.
inline constexpr std::uint32_t generatorvoices = 12;

// Polyphony of the stored tones; a tone ending where another starts does not
// overlap it, and a tone of no duration does not sound.
polyphony polyphonyof(const tunetones& tones);

// 8 kHz periods as seconds with three decimals, truncated: "12.345".
std::string secondstext(std::uint64_t samples);

// The name of a MIDI key with its octave, middle C (60) being "C4".
std::string keyname(std::uint8_t key);

// The lines of a summary, one fact each.
using summary = std::vector<std::string>;

// The summary of the tones, made in full before any of it is shown, so that
// running out of memory cannot cut it short once the picture is in place.
summary summaryof(const tunetones& tones);

// Prints the lines as reports of the console.
void printsummary(const summary& lines, console& con);

}  // namespace tonwerk
