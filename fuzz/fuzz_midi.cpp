// MIDI files through the program's whole command line, in memory: every input
// a run of its own from a fresh start, so that a finding reproduces from its
// input alone. The input's first byte picks the pipeline and the options, its
// second the tone limit; the rest is the file.
//
// First byte: bits 0-2 the pipeline (upload, "-m" upload, "-s", "-w", "-m -w",
// upload with a tag, "-m -i" (the summary and piano roll; "-m" changes
// nothing there), "-w" with an ignored argument), bit 3 "-q", bit 4
// "-v", bits 5-6 the output (beside the input, "-o" to another name, "-o -",
// "-o" to the input itself), bit 7 "-t" with the second byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tonwerk/tonwerk.h"

namespace {

// Bytes at the start of an input that choose the command line.
constexpr std::size_t choicebytes = 2;
// Tones the synthesizer plays at most: each lasts up to eight seconds, so a
// run takes a fraction of a second whatever the file.
constexpr unsigned synthtones = 8;

std::vector<std::string> pipeline(unsigned choice) {
    switch (choice & 7) {
    case 0: return {"song.mid", "Title"};
    case 1: return {"-m", "song.mid", "Title"};
    case 2: return {"-s", "song.mid"};
    case 3: return {"-w", "song.mid"};
    case 4: return {"-m", "-w", "song.mid"};
    case 5: return {"song.mid", "q", "Title"};
    case 6: return {"-m", "-i", "song.mid"};
    default: return {"-w", "song.mid", "more"};
    }
}

std::vector<std::string> output(unsigned choice) {
    switch (choice >> 5 & 3) {
    case 0: return {};
    case 1: return {"-o", "song.out"};
    case 2: return {"-o", "-"};
    default: return {"-o", "song.mid"};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const unsigned choice = size > 0 ? data[0] : 0;
    const unsigned limit = size > 1 ? data[1] : 0;
    const std::size_t skipped = size < choicebytes ? size : choicebytes;
    std::vector<std::string> args;
    if (choice & 8)
        args.push_back("-q");
    if (choice & 16)
        args.push_back("-v");
    const bool synth = (choice & 7) == 4;
    if (choice & 128 || synth) {
        args.push_back("-t");
        args.push_back(std::to_string(synth ? limit % (synthtones + 1) : limit));
    }
    for (const std::string& arg : output(choice))
        args.push_back(arg);
    for (const std::string& arg : pipeline(choice))
        args.push_back(arg);
    tonwerk::run(args, {tonwerk::file{"song.mid", {data + skipped, data + size}}});
    return 0;
}
