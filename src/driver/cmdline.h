// The command line of one run: options, file names, tag and title.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "midi/notefilter.h"
#include "tones/tickscale.h"
#include "tones/tunepart.h"

namespace tonwerk {

// What the command line asks for.
enum class request { convert, help, version };

struct cmdline {
    request asked = request::convert;  // --help and --version, each as the only argument
    bool include = false;            // -s: include file
    bool wave = false;               // -w: wave file
    bool synth = false;              // -m: multi-instrument synthesizer
    bool rtttl = false;              // -r: the input is an RTTTL text
    bool verbose = false;            // -v
    bool inspect = false;            // -i: summary and piano roll instead of an upload file
    bool quiet = false;              // -q: warnings and errors only
    bool large = false;              // -l: MIDI files of up to 16 MiB
    bool melody = false;             // -x: the melody as an RTTTL text instead of an upload file
    std::uint32_t tonelimit = 2000;  // -t n
    notefilter filter;               // -c LIST, -d LIST, -k N: the notes converted
    bool keeplist = false;           // -c given
    bool droplist = false;           // -d given
    std::uint16_t speed = fullspeed; // -b P: percent of the tune's tempo
    tunepart part;                   // -f TIME, -e TIME: the part of the tune kept
    char tag = ' ';                  // a blank lets the device assign one
    const char* title = nullptr;     // MIDI upload files only
    std::string inputname;
    std::string outputname;          // "-o path" as given, or beside the input; "-": standard output
    std::vector<std::string> ignored;  // arguments after the last one taken

    // An upload file, which takes a tag and, from a MIDI file, a title.
    bool upload() const { return !include && !wave && !inspect && !melody; }
};

// Parses the arguments; every command-line error ends the run through usagemsg.
cmdline parsecmdline(int argc, const char* const* argv);

// The number of a "-t" argument, read like a decimal number of an RTTTL text:
// blanks, a sign and digits as unsigned 32-bit, a minus negating modulo 2^32,
// too large a number 2^32 - 1, no digits 0.
std::uint32_t parselimit(const char* text);

// The channels of a list of numbers and ranges 1..16 joined by commas
// ("1,2", "1-3,10"), as bits of their channel indexes 0..15; false for a
// malformed list (an empty item, a channel outside 1..16, a range ending below its start).
bool parsechannels(const char* text, std::uint16_t& channels);

// A whole decimal number, with an optional sign, from lowest to highest;
// false for anything else (blanks, other characters, no digits, out of range).
bool parsenumber(const char* text, int lowest, int highest, int& value);

// The input file name: the argument, with ".mid" appended when its last path
// component holds no '.'.
std::string inputnameof(const std::string& argument);

// The output file name: the argument up to the last '.' of its last path
// component (all of it when there is none), followed by the suffix.
std::string outputnameof(const std::string& argument, const char* suffix);

}  // namespace tonwerk
