// MIDI files through the program's whole command line, in memory: every input
// a run of its own from a fresh start, so that a finding reproduces from its
// input alone. The input's first bytes choose the command line (every option
// the program has, with values in and out of their ranges); the rest is the
// file "song.mid".
//
// Byte 0: bits 0-3 the pipeline (the table below), bits 4-5 the output (beside
// the input, "-o" to another name, "-o -", "-o" to the input itself), bit 6
// "-q", bit 7 "-v".
// Byte 1: which valued options are given: bit 0 "-t", 1 "-c", 2 "-d", 3 "-k",
// 4 "-b", 5 "-f", 6 "-e", 7 "-l".
// Byte 2: the tone limit of "-t" (at most 4 tones, or none, for the
// synthesizer's preview, whose cost grows with every tone).
// Bytes 3-4: the channels of "-c" and "-d" (bit c is channel c + 1; none
// gives the invalid "0").
// Byte 5: the semitones of "-k", as a signed byte (-128..127).
// Bytes 6-7: the percent of "-b", modulo 1100.
// Bytes 8-9, 10-11: the milliseconds of "-f" and of "-e".
// Byte 12: bits 0-1 how "-f" spells its time (seconds, seconds with a
// fraction, minutes and seconds, minutes and seconds with a fraction), bits
// 2-3 the same for "-e", bit 4 long option names ("--tones 5"), bit 5 with
// '=' ("--tones=5"), bit 6 short options in upper case ("-T").
// Pipeline 15 takes its options from the input itself instead: lines of text
// after the choice bytes, one argument each, up to an empty line; the file
// follows it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tonwerk/tonwerk.h"

namespace {

// Bytes at the start of an input that choose the command line.
constexpr std::size_t choicebytes = 13;
// Tones the synthesizer plays at most: each lasts up to eight seconds, and
// four reach every instrument, chord and replay from the voice store.
constexpr unsigned synthtones = 4;
// Speeds are drawn from 0 to 1099 percent: both ends of 10..1000 and past them.
constexpr unsigned speedspan = 1100;
// The pipeline whose options are written in the input.
constexpr unsigned rawpipeline = 15;

struct pipeline {
    std::vector<std::string_view> flags;    // before the file name
    std::vector<std::string_view> trailing; // after it
    bool synthwave;                         // the synthesizer's preview
};

// The pipelines; the previews, the slowest (the ring tone generator's always
// lasts 24 seconds), take two entries of sixteen.
const std::array<pipeline, 16> pipelines{{
    {{}, {"Title"}, false},
    {{"-m"}, {"Title"}, false},
    {{}, {"q", "Title"}, false},
    {{"-s"}, {}, false},
    {{"-m", "-s"}, {"more"}, false},
    {{"-i"}, {}, false},
    {{"-m", "-i"}, {}, false},
    {{"-x"}, {}, false},
    {{"-w"}, {}, false},
    {{"-m", "-w"}, {}, true},
    {{}, {}, false},                  // an upload without its title
    {{"-m", "-x"}, {"more"}, false},
    {{"-x"}, {"q", "more"}, false},
    {{"-i", "-x"}, {}, false},        // two outputs at once
    {{"-s", "-w"}, {}, false},        // two outputs at once
    {{}, {"Title"}, false},           // the options are in the input
}};

// A short option and its long name.
struct spelling {
    char letter;
    std::string_view name;
};

constexpr spelling tonesoption{'t', "tones"}, channelsoption{'c', "channels"}, dropoption{'d', "drop"},
    transposeoption{'k', "transpose"}, speedoption{'b', "speed"}, fromoption{'f', "from"}, tooption{'e', "to"},
    largeoption{'l', "large"}, quietoption{'q', "quiet"}, verboseoption{'v', "verbose"},
    outputoption{'o', "output"};

// The command line as it is built.
class commandline {
public:
    explicit commandline(unsigned style) : style_(style) {}

    void flag(const spelling& option) {
        args.push_back(islong() ? "--" + std::string(option.name) : shortname(option));
    }
    void valued(const spelling& option, const std::string& value) {
        if (islong() && style_ & 32) {
            args.push_back("--" + std::string(option.name) + "=" + value);
            return;
        }
        args.push_back(islong() ? "--" + std::string(option.name) : shortname(option));
        args.push_back(value);
    }

    std::vector<std::string> args;

private:
    bool islong() const { return (style_ & 16) != 0; }
    std::string shortname(const spelling& option) const {
        const char letter = style_ & 64 ? static_cast<char>(option.letter - 'a' + 'A') : option.letter;
        return std::string{'-', letter};
    }

    unsigned style_;
};

// A channel list such as "1,3-5,16" from a mask of channels.
std::string channellist(unsigned mask) {
    std::string list;
    for (unsigned channel = 0; channel < 16;) {
        if (!(mask >> channel & 1)) {
            ++channel;
            continue;
        }
        unsigned last = channel;
        while (last + 1 < 16 && mask >> (last + 1) & 1)
            ++last;
        list += (list.empty() ? "" : ",") + std::to_string(channel + 1);
        if (last > channel)
            list += "-" + std::to_string(last + 1);
        channel = last + 1;
    }
    return list.empty() ? "0" : list;
}

// A time of milliseconds in one of the four forms that -f and -e read.
std::string timetext(unsigned millis, unsigned form) {
    const unsigned seconds = millis / 1000;
    std::string fraction = std::to_string(1000 + millis % 1000).substr(1);
    if (form & 2) {
        const std::string secondsdigits = std::to_string(100 + seconds % 60).substr(1);
        const std::string whole = std::to_string(seconds / 60) + ":" + secondsdigits;
        return form & 1 ? whole + "." + fraction : whole;
    }
    return form & 1 ? std::to_string(seconds) + "." + fraction : std::to_string(seconds);
}

unsigned word(const std::uint8_t* bytes) {
    return static_cast<unsigned>(bytes[0]) << 8 | bytes[1];
}

// Options read from the input's lines, up to an empty line; returns where the
// file starts.
std::size_t rawoptions(const std::uint8_t* data, std::size_t size, std::vector<std::string>& args) {
    std::size_t at = 0;
    while (at < size) {
        std::size_t end = at;
        while (end < size && data[end] != '\n')
            ++end;
        if (end == at)
            return end + 1;
        args.emplace_back(reinterpret_cast<const char*>(data + at), end - at);
        at = end + 1;
    }
    return size;
}

}  // namespace

// Allocation stacks are not recorded: a report still shows where the bad
// access happened, and a run of the MIDI reader allocates once per event.
// ASAN_OPTIONS=malloc_context_size=30 brings them back for a replay.
extern "C" const char* __asan_default_options() {
    return "malloc_context_size=0";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::array<std::uint8_t, choicebytes> choice{};
    const std::size_t skipped = size < choicebytes ? size : choicebytes;
    std::copy(data, data + skipped, choice.begin());
    const pipeline& line = pipelines[choice[0] & 15];
    const unsigned given = choice[1];
    commandline command(choice[12]);
    if (choice[0] & 64)
        command.flag(quietoption);
    if (choice[0] & 128)
        command.flag(verboseoption);
    if (given & 128)
        command.flag(largeoption);
    if (given & 1 || line.synthwave) {
        const unsigned limit = line.synthwave ? choice[2] % (synthtones + 1) : choice[2];
        command.valued(tonesoption, std::to_string(limit));
    }
    if (given & 2)
        command.valued(channelsoption, channellist(word(&choice[3])));
    if (given & 4)
        command.valued(dropoption, channellist(word(&choice[3])));
    if (given & 8)
        command.valued(transposeoption, std::to_string(static_cast<std::int8_t>(choice[5])));
    if (given & 16)
        command.valued(speedoption, std::to_string(word(&choice[6]) % speedspan));
    if (given & 32)
        command.valued(fromoption, timetext(word(&choice[8]), choice[12] & 3));
    if (given & 64)
        command.valued(tooption, timetext(word(&choice[10]), choice[12] >> 2 & 3));
    switch (choice[0] >> 4 & 3) {
    case 1: command.valued(outputoption, "song.out"); break;
    case 2: command.valued(outputoption, "-"); break;
    case 3: command.valued(outputoption, "song.mid"); break;
    default: break;
    }
    std::size_t start = skipped;
    if ((choice[0] & 15) == rawpipeline)
        start += rawoptions(data + skipped, size - skipped, command.args);
    for (const std::string_view flag : line.flags)
        command.args.emplace_back(flag);
    command.args.emplace_back("song.mid");
    for (const std::string_view argument : line.trailing)
        command.args.emplace_back(argument);
    tonwerk::run(command.args, {tonwerk::file{"song.mid", {data + start, data + size}}});
    return 0;
}
