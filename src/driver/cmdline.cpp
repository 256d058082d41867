/*
 * Turns the argument vector into a cmdline record. Long options are first rewritten as short ones,
 * then a loop reads options up to the first word without a leading '-', after which conflicts are
 * tested and the file name, tag and title are taken in that order. Errors go to usagemsg, which
 * must not return: the code after each such call relies on the condition just tested. The value
 * parsers write their result only on success and leave the choice of message to the caller.
 */
#include "driver/cmdline.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "console/console.h"
#include "console/messages.h"
#include "console/textscan.h"
#include "driver/longoptions.h"
#include "driver/parttime.h"

namespace tonwerk {

namespace {

// Transposition at most four octaves down or up.
constexpr int transposelimit = 48;
// Speeds from a tenth to ten times the tune's tempo, in percent.
constexpr int slowestspeed = 10;
constexpr int fastestspeed = 1000;

// Compares ASCII ranges directly, so the locale plays no part and a negative char is harmless.
bool isletter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Length of the base name: up to the last '.' of the last path component.
std::size_t baselength(const std::string& argument) {
    const std::size_t slash = argument.rfind('/');
    const std::size_t dot = argument.rfind('.');
    // A dot before the last slash belongs to a folder: in "dir.d/tune" the dot is at 3 and the
    // slash at 5, so the whole name counts.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return argument.size();
    return dot;
}

// The argument after the option at next, which next then points to; an option
// without one is a bad flag.
const char* optionvalue(int argc, const char* const* argv, int& next) {
    if (next + 1 >= argc)
        usagemsg(msg::badflag);
    // The next word is taken whatever it starts with, which lets '-k -12' and '-o -' work. Moving
    // next here keeps the option loop from reading the value as an option.
    return argv[++next];
}

}  // namespace

// Each round reads one number or range, and the loop's ++item steps over the comma. For "1-3,10"
// bits 0 to 2 and bit 9 are set, giving 0x0207. A trailing comma fails, because the next round
// finds no digits.
bool parsechannels(const char* text, std::uint16_t& channels) {
    const char* const end = text + std::strlen(text);
    std::uint16_t listed = 0;
    for (const char* item = text;; ++item) {
        unsigned first = 0;
        auto read = std::from_chars(item, end, first);
        if (read.ec != std::errc{})
            return false;
        unsigned last = first;
        if (read.ptr != end && *read.ptr == '-') {
            read = std::from_chars(read.ptr + 1, end, last);
            if (read.ec != std::errc{})
                return false;
        }
        // Must come before the loop below, whose shift by channel - 1 would wrap for channel 0.
        if (first < 1 || last > channelcount || last < first)
            return false;
        for (unsigned channel = first; channel <= last; ++channel)
            listed = static_cast<std::uint16_t>(listed | 1u << (channel - 1));
        item = read.ptr;
        if (item == end)
            break;
        if (*item != ',')
            return false;
    }
    channels = listed;
    return true;
}

bool parsenumber(const char* text, int lowest, int highest, int& value) {
    std::string_view digits(text);
    // from_chars accepts a minus but no plus, so the plus is removed here; without the second test
    // "+-5" would pass as -5.
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        if (digits.starts_with('-'))
            return false;
    }
    int number = 0;
    const char* const end = digits.data() + digits.size();
    const auto read = std::from_chars(digits.data(), end, number);
    // The end test refuses trailing characters, so "12x" is an error and not 12.
    if (read.ec != std::errc{} || read.ptr != end || number < lowest || number > highest)
        return false;
    value = number;
    return true;
}

// Lenient, unlike parsenumber: "12abc" gives 12, "abc" gives 0 and "-1" gives 4294967295. A
// leading 0 does not mean octal, so "010" is 10.
std::uint32_t parselimit(const char* text) {
    return readnumber(text, false);
}

std::string inputnameof(const std::string& argument) {
    // "tune" becomes "tune.mid", while "tune." stays as it is, since its base is one character
    // shorter than the name.
    return baselength(argument) == argument.size() ? argument + ".mid" : argument;
}

std::string outputnameof(const std::string& argument, const char* suffix) {
    return argument.substr(0, baselength(argument)) + suffix;
}

cmdline parsecmdline(int argc, const char* const* argv) {
    // argv points into this vector from here on, so it has to live until the parsing ends.
    const std::vector<const char*> words = shortspelled(argc, argv);
    argc = static_cast<int>(words.size());
    argv = words.data();
    if (argc < 2)
        usagemsg(nullptr);
    cmdline line;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        line.asked = request::help;
        return line;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        line.asked = request::version;
        return line;
    }
    const char* output = nullptr;
    int next = 1;
    for (; next < argc && argv[next][0] == '-'; ++next) {
        const char* option = argv[next];
        // Lets a file name begin with '-', which the loop would otherwise take for an option.
        if (std::strcmp(option, "--") == 0) {
            ++next;
            break;
        }
        // One letter per option: "-mv" is refused, and so is a lone "-".
        if (std::strlen(option) != 2)
            usagemsg(msg::badflag);
        switch (option[1]) {
        case 'i': case 'I': line.inspect = true; break;
        case 'l': case 'L': line.large = true; break;
        case 'm': case 'M': line.synth = true; break;
        case 'q': case 'Q': line.quiet = true; break;
        case 'r': case 'R': line.rtttl = true; break;
        case 's': case 'S': line.include = true; break;
        case 'v': case 'V': line.verbose = true; break;
        case 'w': case 'W': line.wave = true; break;
        case 'x': case 'X': line.melody = true; break;
        case 't': case 'T':
            line.tonelimit = parselimit(optionvalue(argc, argv, next));
            break;
        case 'c': case 'C':
        case 'd': case 'D': {
            std::uint16_t listed = 0;
            if (!parsechannels(optionvalue(argc, argv, next), listed))
                usagemsg(msg::badflag);
            const bool keep = option[1] == 'c' || option[1] == 'C';
            (keep ? line.keeplist : line.droplist) = true;
            // '-d 10' clears bit 9 and keeps the other channels. A repeated option replaces the
            // earlier list instead of adding to it.
            line.filter.channels = keep ? listed : static_cast<std::uint16_t>(allchannels & ~listed);
            break;
        }
        case 'k': case 'K': {
            int semitones = 0;
            if (!parsenumber(optionvalue(argc, argv, next), -transposelimit, transposelimit, semitones))
                usagemsg(msg::badflag);
            // The range check above makes the cast exact, as -48..48 fits eight bits.
            line.filter.transpose = static_cast<std::int8_t>(semitones);
            break;
        }
        case 'b': case 'B': {
            int speed = 0;
            if (!parsenumber(optionvalue(argc, argv, next), slowestspeed, fastestspeed, speed))
                usagemsg(msg::badflag);
            line.speed = static_cast<std::uint16_t>(speed);
            break;
        }
        case 'f': case 'F':
            if (!parsetime(optionvalue(argc, argv, next), line.part.from))
                usagemsg(msg::badflag);
            break;
        case 'e': case 'E': {
            std::uint32_t to = 0;
            if (!parsetime(optionvalue(argc, argv, next), to))
                usagemsg(msg::badflag);
            line.part.to = to;
            break;
        }
        case 'o': case 'O':
            output = optionvalue(argc, argv, next);
            break;
        default:
            usagemsg(msg::badflag);
        }
    }
    if (line.rtttl && line.inspect)
        usagemsg(msg::badflag);
    if (line.include && line.wave)
        usagemsg(msg::ambiguoussw);
    if (line.rtttl && line.include)
        usagemsg(msg::ambiguousrs);
    if (line.rtttl && line.synth)
        usagemsg(msg::ambiguousrm);
    if (line.inspect && line.include)
        usagemsg(msg::ambiguousis);
    if (line.inspect && line.wave)
        usagemsg(msg::ambiguousiw);
    if (line.keeplist && line.droplist)
        usagemsg(msg::ambiguouscd);
    if (line.melody && line.include)
        usagemsg(msg::ambiguousxs);
    if (line.melody && line.wave)
        usagemsg(msg::ambiguousxw);
    if (line.melody && line.rtttl)
        usagemsg(msg::ambiguousxr);
    if (line.melody && line.inspect)
        usagemsg(msg::ambiguousxi);
    // A part must end after it starts; known only once both are read.
    if (line.part.to.has_value() && *line.part.to <= line.part.from)
        usagemsg(msg::badflag);
    if (next >= argc)
        usagemsg(msg::missfilename);

    const std::string file = argv[next++];
    line.inputname = inputnameof(file);
    // At most one of the four flags is set here, because the tests above refuse every pair of
    // them; the order of the chain therefore does not matter.
    line.outputname = output != nullptr ? output
                                        : outputnameof(file, line.include ? ".out"
                                                             : line.wave  ? ".wav"
                                                             : line.inspect ? ".svg"
                                                             : line.melody  ? ".rtttl"
                                                                            : ".notes");

    if (line.upload()) {
        // A single letter is always read as the tag, so a title of one letter needs a tag before
        // it: "T X" gives tag T and title X.
        if (next < argc && std::strlen(argv[next]) == 1 && isletter(argv[next][0]))
            line.tag = argv[next++][0];
        if (!line.rtttl) {
            if (next >= argc)
                usagemsg(msg::misstitle);
            // Keeps the pointer, not a copy, so the argument's text must outlive the returned
            // record.
            line.title = argv[next++];
            if (hascontrol(line.title, std::strlen(line.title)))
                usagemsg(msg::titlecontrol);
        }
    }
    line.ignored.assign(argv + next, argv + argc);
    return line;
}

}  // namespace tonwerk
