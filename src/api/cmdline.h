// The command line of one run: options, file names, tag and title.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "tonwerk/tonwerk.h"

namespace tonwerk {

// What the command line asks for.
enum class request { convert, help, version };

struct cmdline {
    request asked = request::convert;  // --help and --version, each as the only argument
    options settings;                  // the output name "-o path" as given, or beside the input
    std::vector<std::string> ignored;  // arguments after the last one taken
};

// Parses the arguments after the program's name into line; false after a
// command-line error, which the console has shown with the usage text.
bool parsecmdline(const std::vector<std::string>& args, cmdline& line, console& con);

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
