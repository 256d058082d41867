// MIDI files through the program's whole command line. The input's first byte
// picks the pipeline and the options, its second the tone limit; the rest is
// the file.
//
// First byte: bits 0-2 the pipeline (upload, "-m" upload, "-s", "-w", "-m -w",
// upload with a tag, "-m -i" (the summary and piano roll; "-m" changes
// nothing there), "-w" with an ignored argument), bit 3 "-q", bit 4
// "-v", bits 5-6 the output (beside the input, "-o" to a path, "-o -", "-o" to
// a symbolic link), bit 7 "-t" with the second byte.
#include <unistd.h>

#include <string>
#include <vector>

#include "fuzzrun.h"

namespace {

// Bytes at the start of an input that choose the command line.
constexpr std::size_t choicebytes = 2;
// Tones the synthesizer plays at most: each lasts up to eight seconds, so a
// run takes a fraction of a second whatever the file.
constexpr unsigned synthtones = 8;

std::vector<std::string> pipeline(unsigned choice, const std::string& path) {
    switch (choice & 7) {
    case 0: return {path, "Title"};
    case 1: return {"-m", path, "Title"};
    case 2: return {"-s", path};
    case 3: return {"-w", path};
    case 4: return {"-m", "-w", path};
    case 5: return {path, "q", "Title"};
    case 6: return {"-m", "-i", path};
    default: return {"-w", path, "more"};
    }
}

std::vector<std::string> output(unsigned choice) {
    using tonwerk::fuzzing::workdir;
    switch (choice >> 5 & 3) {
    case 0: return {};
    case 1: return {"-o", (workdir() / "out" / "song.out").string()};
    case 2: return {"-o", "-"};
    default: {
        const std::string link = (workdir() / "link").string();
        if (access(link.c_str(), F_OK) != 0)
            symlink("target", link.c_str());
        return {"-o", link};
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tonwerk::fuzzing;
    const unsigned choice = size > 0 ? data[0] : 0;
    const unsigned limit = size > 1 ? data[1] : 0;
    const std::size_t skipped = size < choicebytes ? size : choicebytes;
    const std::string path = writeinput("song.mid", data + skipped, size - skipped);
    std::filesystem::create_directories(workdir() / "out");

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
    for (const std::string& arg : pipeline(choice, path))
        args.push_back(arg);
    runprogram(args);
    return 0;
}
