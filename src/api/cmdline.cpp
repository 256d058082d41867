/*
 * Turns the arguments of one run into a cmdline: the conversion's options, the input and output
 * names, and the words left over. The words are first respelled with short options; then the
 * leading ones are consumed into settings and a set of flags, conflicting flags are refused, and
 * the remaining flags decide input kind, output kind and renderer. The words after the options
 * have a fixed order: input file, then for uploads an optional one-letter tag and, for MIDI, a
 * title. The index next is handed along through these steps and marks the first word not yet
 * consumed. A failure goes to con.usage and returns false, with line possibly half filled.
 */
#include "api/cmdline.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "api/longoptions.h"
#include "api/parttime.h"
#include "console/messages.h"
#include "console/textscan.h"
#include "midi/notefilter.h"

namespace tonwerk {

namespace {

// Transposition at most four octaves down or up.
constexpr int transposelimit = 48;
// Speeds from a tenth to ten times the tune's tempo, in percent.
constexpr int slowestspeed = 10;
constexpr int fastestspeed = 1000;

bool isletter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Length of the base name: up to the last '.' of the last path component.
std::size_t baselength(const std::string& argument) {
    const std::size_t slash = argument.rfind('/');
    const std::size_t dot = argument.rfind('.');
    // A dot before the last slash belongs to a directory: in "a.b/song" the dot is at 1 and the
    // slash at 3, so the whole length, 8, is returned.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return argument.size();
    return dot;
}

// The options as given, before they are checked against each other.
struct flags {
    bool include = false;   // -s
    bool wave = false;      // -w
    bool synth = false;     // -m
    bool rtttl = false;     // -r
    bool inspect = false;   // -i
    bool melody = false;    // -x
    bool keeplist = false;  // -c
    bool droplist = false;  // -d
};

// The first conflict between the options, or null.
const char* conflictof(const flags& given) {
    // The order decides which message a command line with several conflicts gets: -s -w -x reports
    // the pair -s and -w. Pairs not tested here, such as -m with -s, are allowed.
    if (given.rtttl && given.inspect)
        return msg::badflag;
    if (given.include && given.wave)
        return msg::ambiguoussw;
    if (given.rtttl && given.include)
        return msg::ambiguousrs;
    if (given.rtttl && given.synth)
        return msg::ambiguousrm;
    if (given.inspect && given.include)
        return msg::ambiguousis;
    if (given.inspect && given.wave)
        return msg::ambiguousiw;
    if (given.keeplist && given.droplist)
        return msg::ambiguouscd;
    if (given.melody && given.include)
        return msg::ambiguousxs;
    if (given.melody && given.wave)
        return msg::ambiguousxw;
    if (given.melody && given.rtttl)
        return msg::ambiguousxr;
    if (given.melody && given.inspect)
        return msg::ambiguousxi;
    return nullptr;
}

// The arguments as the program's argv would hold them, from the first after
// its name, every long option spelled as its short one.
class arguments {
public:
    explicit arguments(const std::vector<std::string>& args) {
        std::vector<const char*> argv{"tonwerk"};
        for (const std::string& arg : args)
            argv.push_back(arg.c_str());
        words_ = shortspelled(static_cast<int>(argv.size()), argv.data());
        words_.erase(words_.begin());
    }
    int count() const { return static_cast<int>(words_.size()); }
    const char* operator[](int index) const { return words_[static_cast<std::size_t>(index)]; }
    // The argument after the option at next, which next then points to; null
    // for an option without one.
    const char* value(int& next) const { return next + 1 < count() ? words_[static_cast<std::size_t>(++next)] : nullptr; }

private:
    std::vector<const char*> words_;
};

// Parses the options into line and given; false with the message of a bad one.
bool parseoptions(const arguments& argv, int& next, cmdline& line, flags& given, const char*& output,
                  const char*& message);

}  // namespace

// Reads a comma-separated list of channels and ranges into a bit mask: "1,3-5" sets bits 0, 2, 3
// and 4, giving 0x001D. Repeated or overlapping entries merge. The caller's channels is written
// only once the whole list has been read, so a failure leaves it unchanged.
bool parsechannels(const char* text, std::uint16_t& channels) {
    const char* const end = text + std::strlen(text);
    std::uint16_t listed = 0;
    for (const char* item = text;; ++item) {
        unsigned first = 0;
        auto read = std::from_chars(item, end, first);
        // An empty item ends here, so an empty text and a trailing comma both fail, as do signs,
        // blanks and numbers too large for unsigned.
        if (read.ec != std::errc{})
            return false;
        unsigned last = first;
        if (read.ptr != end && *read.ptr == '-') {
            read = std::from_chars(read.ptr + 1, end, last);
            if (read.ec != std::errc{})
                return false;
        }
        // Must come before the loop, because channel - 1 is a shift count and a channel of 0 would
        // wrap around. A descending range such as 5-3 is refused, not swapped.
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

// Reads a whole decimal number within lowest..highest; value keeps its old content on failure.
bool parsenumber(const char* text, int lowest, int highest, int& value) {
    std::string_view digits(text);
    // from_chars takes a minus but no plus, so a plus is removed by hand. Without the second test
    // "+-5" would then pass as -5.
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        if (digits.starts_with('-'))
            return false;
    }
    int number = 0;
    const char* const end = digits.data() + digits.size();
    const auto read = std::from_chars(digits.data(), end, number);
    // Comparing with end refuses trailing characters, as in "12x"; a number beyond int arrives as
    // an error code.
    if (read.ec != std::errc{} || read.ptr != end || number < lowest || number > highest)
        return false;
    value = number;
    return true;
}

std::uint32_t parselimit(const char* text) {
    return readnumber(text, false);
}

// Only a name without a suffix is extended: "song" becomes "song.mid", while "song.txt" stays.
std::string inputnameof(const std::string& argument) {
    return baselength(argument) == argument.size() ? argument + ".mid" : argument;
}

// Keeps the directory, so the output lands beside the input: "dir/song.mid" with ".wav" gives
// "dir/song.wav".
std::string outputnameof(const std::string& argument, const char* suffix) {
    return argument.substr(0, baselength(argument)) + suffix;
}

namespace {

bool parseoptions(const arguments& argv, int& next, cmdline& line, flags& given, const char*& output,
                  const char*& message) {
    options& settings = line.settings;
    // Set in advance, so that each early return below reports a bad option; the checks after the
    // loop replace it.
    message = msg::badflag;
    for (; next < argv.count() && argv[next][0] == '-'; ++next) {
        const char* option = argv[next];
        // Ends the options and is itself consumed, so that a file name starting with '-' can
        // follow.
        if (std::strcmp(option, "--") == 0) {
            ++next;
            break;
        }
        // Refuses a lone "-", joined options such as "-qv" and attached values such as "-t100": a
        // value has to be a word of its own.
        if (std::strlen(option) != 2)
            return false;
        switch (option[1]) {
        case 'i': case 'I': given.inspect = true; break;
        case 'l': case 'L': settings.large = true; break;
        case 'm': case 'M': given.synth = true; break;
        case 'q': case 'Q': settings.quiet = true; break;
        case 'r': case 'R': given.rtttl = true; break;
        case 's': case 'S': given.include = true; break;
        case 'v': case 'V': settings.verbose = true; break;
        case 'w': case 'W': given.wave = true; break;
        case 'x': case 'X': given.melody = true; break;
        case 't': case 'T': {
            const char* limit = argv.value(next);
            if (limit == nullptr)
                return false;
            settings.tonelimit = parselimit(limit);
            break;
        }
        // Both options write the same mask, so a repeated one replaces the earlier list instead of
        // adding to it. For -d the list is inverted: "-d 10" clears bit 9.
        case 'c': case 'C':
        case 'd': case 'D': {
            const char* list = argv.value(next);
            std::uint16_t listed = 0;
            if (list == nullptr || !parsechannels(list, listed))
                return false;
            const bool keep = option[1] == 'c' || option[1] == 'C';
            (keep ? given.keeplist : given.droplist) = true;
            settings.channels = keep ? listed : static_cast<std::uint16_t>(allchannels & ~listed);
            break;
        }
        case 'k': case 'K': {
            const char* number = argv.value(next);
            int semitones = 0;
            if (number == nullptr || !parsenumber(number, -transposelimit, transposelimit, semitones))
                return false;
            settings.transpose = static_cast<std::int8_t>(semitones);
            break;
        }
        case 'b': case 'B': {
            const char* number = argv.value(next);
            int speed = 0;
            if (number == nullptr || !parsenumber(number, slowestspeed, fastestspeed, speed))
                return false;
            settings.speed = static_cast<std::uint16_t>(speed);
            break;
        }
        case 'f': case 'F':
        case 'e': case 'E': {
            const char* time = argv.value(next);
            std::uint32_t periods = 0;
            if (time == nullptr || !parsetime(time, periods))
                return false;
            if (option[1] == 'f' || option[1] == 'F')
                settings.from = periods;
            else
                settings.to = periods;
            break;
        }
        case 'o': case 'O':
            // Only the pointer is kept here; the name is used as given, without a suffix being
            // added.
            output = argv.value(next);
            if (output == nullptr)
                return false;
            break;
        default:
            return false;
        }
    }
    // Checked after the loop, so the order of the options does not matter. With from at its
    // default of 0, an end at 0 is refused too.
    message = conflictof(given);
    // A part must end after it starts; known only once both are read.
    if (message == nullptr && settings.to.has_value() && *settings.to <= settings.from)
        message = msg::badflag;
    if (message == nullptr && next >= argv.count())
        message = msg::missfilename;
    return message == nullptr;
}

// What the flags make, and with what.
void settle(const flags& given, options& settings) {
    settings.input = given.rtttl ? inputkind::rtttl : inputkind::midi;
    // conflictof has refused each pair among these four flags, so at most one is set and the order
    // of the tests has no effect.
    settings.output = given.include   ? make::include
                      : given.wave    ? make::wave
                      : given.inspect ? make::inspect
                      : given.melody  ? make::melody
                                      : make::upload;
    settings.player = given.synth ? renderer::synth : renderer::ringgen;
}

}  // namespace

bool parsecmdline(const std::vector<std::string>& args, cmdline& line, console& con) {
    // Clears what an earlier call may have left in line.
    line = cmdline{};
    if (args.empty()) {
        con.usage(nullptr);
        return false;
    }
    // Recognised here only as the sole argument.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "--version")) {
        line.asked = args[0] == "--help" ? request::help : request::version;
        return true;
    }
    // Has to outlive output, which may point to one of its words until outputname is filled.
    const arguments argv(args);
    const char* output = nullptr;
    const char* message = nullptr;
    int next = 0;
    flags given;
    if (!parseoptions(argv, next, line, given, output, message)) {
        con.usage("%s", message);
        return false;
    }
    options& settings = line.settings;
    settle(given, settings);

    // There is a word at next: parseoptions fails with missfilename otherwise.
    const std::string file = argv[next++];
    settings.inputname = inputnameof(file);
    settings.outputname = output != nullptr ? output
                                            : outputnameof(file, given.include   ? ".out"
                                                                 : given.wave    ? ".wav"
                                                                 : given.inspect ? ".svg"
                                                                 : given.melody  ? ".rtttl"
                                                                                 : ".notes");

    if (settings.output == make::upload) {
        // A single letter after the file is taken as the tag before a title is looked for.
        // "song.mid q Title" gives tag q, but "song.mid q" leaves no title and fails for MIDI.
        if (next < argv.count() && std::strlen(argv[next]) == 1 && isletter(argv[next][0]))
            settings.tag = argv[next++][0];
        if (settings.input == inputkind::midi) {
            if (next >= argv.count()) {
                con.usage("%s", msg::misstitle);
                return false;
            }
            settings.title = argv[next++];
            if (hascontrol(settings.title.c_str(), settings.title.size())) {
                con.usage("%s", msg::titlecontrol);
                return false;
            }
        }
    }
    // Surplus words are no error; they are handed to the caller in line.ignored, as "more" is in
    // "-w song.mid more".
    for (; next < argv.count(); ++next)
        line.ignored.emplace_back(argv[next]);
    return true;
}

}  // namespace tonwerk
