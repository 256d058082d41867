// Writing a melody as a ringing tones text transfer language (RTTTL) text
// that the ring tone generator and the common RTTTL players read alike: note
// values 1 to 32, lower-case letters, '#' for sharps, 'p' for pauses and the
// dot after the octave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tones/melody.h"

namespace tonwerk {

// The longest name common players take.
inline constexpr std::size_t rtttlnamelength = 10;

// An RTTTL text and how many of the melody's RTTTL notes it holds.
struct rtttlmade {
    std::string text;          // "name:d=D,o=O,b=B:notes" and a line feed
    std::uint32_t held = 0;    // notes and pauses in the text
    std::uint32_t count = 0;   // notes and pauses of the whole melody (at most 2^32 - 1)
};

// The name of the tune in the file's base name: its letters, digits and
// blanks, at most rtttlnamelength of them.
std::string rtttlname(const std::string& filename);

// The melody, which holds a note, as one line of at most rtttlcapacity bytes
// with its line feed: the tempo the melody's, clamped to the RTTTL tempos;
// each note and pause the RTTTL lengths that keep the text's time nearest to
// the melody's, a note at least the shortest and a longer one repeated; the
// default value and octave those that make the text shortest. A melody
// longer than that keeps its first notes.
rtttlmade rtttlwrite(const melody& tune, const std::string& name);

}  // namespace tonwerk
