// Tunes made for measuring: a dense MIDI file under a drone, and dense tone lists.
#pragma once

#include <cstdint>
#include <vector>

#include "tones/tonerec.h"

namespace tonwerk::bench {

// A format 0 file of exactly size bytes at 480 ticks per quarter note: one
// drone note held from the first tick to the last, and under it short notes
// one after the other, written with running status.
std::vector<std::uint8_t> dronefile(std::size_t size);

// A format 1 file of exactly size bytes at 480 ticks per quarter note with
// the given number of tracks, each on its own channel playing short notes one
// after the other over the same span, so that every track's events fall
// between those of the tracks before it; a text event in the first track fills
// the file to its size.
std::vector<std::uint8_t> manytracksfile(std::size_t size, std::uint16_t tracks);

// 2000 tones that cycle through all twelve instrument classes, a new one every
// 400 samples, each sounding 4000 samples, so that about ten overlap.
std::vector<tonerec> densetones();

// Twelve tones that start together and hold for 65535 samples: the ring tone
// generator's every voice sounds.
std::vector<tonerec> twelvevoices();

}  // namespace tonwerk::bench
