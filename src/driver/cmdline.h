// The command line of one run: options, file names, tag and title.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tonwerk {

struct cmdline {
    bool include = false;            // -s: include file
    bool wave = false;               // -w: wave file
    bool synth = false;              // -m: multi-instrument synthesizer
    bool rtttl = false;              // -r: the input is an RTTTL text
    bool verbose = false;            // -v
    bool inspect = false;            // -i: summary and piano roll instead of an upload file
    std::uint32_t tonelimit = 2000;  // -t n
    char tag = ' ';                  // a blank lets the device assign one
    const char* title = nullptr;     // MIDI upload files only
    std::string inputname;
    std::string outputname;
};

// Parses the arguments; every command-line error ends the run through usagemsg.
cmdline parsecmdline(int argc, const char* const* argv);

// True when the length bytes of text hold a byte below 0x20 (a zero byte
// included) or 0x7F: the device console would end or break its line there.
bool hascontrol(const char* text, std::size_t length);

// The number of a "-t" argument, read like a decimal number of an RTTTL text:
// blanks, a sign and digits as unsigned 32-bit, a minus negating modulo 2^32,
// too large a number 2^32 - 1, no digits 0.
std::uint32_t parselimit(const char* text);

// The input file name: the argument, with ".mid" appended when its last path
// component holds no '.'.
std::string inputnameof(const std::string& argument);

// The output file name: the argument up to the last '.' of its last path
// component (all of it when there is none), followed by the suffix.
std::string outputnameof(const std::string& argument, const char* suffix);

}  // namespace tonwerk
