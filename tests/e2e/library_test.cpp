// The library against the built program: the whole program in memory, the
// typed call, calls in a row and calls from several threads at once all give
// the program's bytes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "support/pipelines.h"
#include "tonwerk/tonwerk.h"

namespace tonwerk::testing {
namespace {

// Threads converting at once.
constexpr unsigned threadcount = 8;

// The cases and what the program does with each, made once for the tests here.
struct expectations {
    std::vector<file> folder;
    std::vector<pipelinecase> cases;
    // Runs parallel to cases: program[i] is the result of cases[i].
    std::vector<outcome> program;
};

const expectations& expected() {
    // Built on the first call and kept until the program ends, so the slow runs of the binary
    // happen once. Callers share it by reference and must only read it; the threaded test fetches
    // it before it starts its threads.
    static const expectations made = [] {
        expectations e;
        e.folder = examplefolder(examplespath());
        e.cases = everypipeline(e.folder);
        for (const pipelinecase& c : e.cases)
            e.program.push_back(binaryoutcome(c.args, e.folder));
        return e;
    }();
    return made;
}

// Where two outcomes first differ, for the report.
std::string difference(const outcome& a, const outcome& b) {
    // Only the first difference is told. The files are named by elimination, so the text means
    // something only for outcomes that sameoutcome has already found unequal.
    if (a.status != b.status)
        return "status " + std::to_string(a.status) + " against " + std::to_string(b.status);
    if (a.out != b.out)
        return "standard output:\n" + a.out + "\nagainst\n" + b.out;
    if (a.err != b.err)
        return "standard error:\n" + a.err + "\nagainst\n" + b.err;
    return "the files";
}

TEST(libraryRun, equalsTheProgramForEveryExampleInEveryPipelineTwiceInARow) {
    const expectations& e = expected();
    // Guards against an empty or incomplete example folder, with which the loop below could pass
    // without testing much.
    ASSERT_GE(e.folder.size(), 4u);
    for (std::size_t i = 0; i < e.cases.size(); ++i) {
        const outcome first = run(e.cases[i].args, e.folder);
        // Repeating the case in the same process shows whether the first run left state behind
        // that changes the next.
        const outcome second = run(e.cases[i].args, e.folder);
        EXPECT_TRUE(sameoutcome(first, e.program[i])) << e.cases[i].name << ": " << difference(first, e.program[i]);
        EXPECT_TRUE(sameoutcome(second, first)) << e.cases[i].name << ": " << difference(second, first);
    }
}

TEST(libraryRun, eightThreadsAtOnceEachGiveTheProgramsBytes) {
    // Each thread takes the next case not yet taken; the synthesizer's
    // previews, the longest, come first, so that they overlap.
    const expectations& e = expected();
    std::vector<std::size_t> picked;
    // Two passes over all cases, first those with the synthesizer wave in their name and then the
    // rest, so each index is picked exactly once.
    for (const bool synth : {true, false})
        for (std::size_t i = 0; i < e.cases.size(); ++i)
            if ((e.cases[i].name.find("synth wave") != std::string::npos) == synth)
                picked.push_back(i);
    // Elements are char and not bool because vector<bool> packs several into one byte, and threads
    // writing neighbouring ones would then race.
    std::vector<char> same(picked.size(), 0);
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < threadcount; ++t)
        threads.emplace_back([&] {
            // next++ hands each index to a single thread, so no two write the same element. A
            // thread stops at its first index past the end; with 3 cases left, eight threads would
            // take three of them and five would leave at once.
            for (std::size_t k = next++; k < picked.size(); k = next++)
                same[k] = sameoutcome(run(e.cases[picked[k]].args, e.folder), e.program[picked[k]]);
        });
    // The threads hold references to the locals here, and same may be read only after all of them
    // have ended.
    for (std::thread& thread : threads)
        thread.join();
    std::vector<std::string> differing;
    for (std::size_t k = 0; k < picked.size(); ++k)
        if (!same[k])
            differing.push_back(e.cases[picked[k]].name);
    // Comparing lists of names makes a failure print every case that differs, not just the first.
    EXPECT_EQ(differing, std::vector<std::string>{});
}

// A typed call and the command line that asks for the same.
struct typedcase {
    std::vector<std::string> args;
    options settings;
};

options typed(const char* input, const char* output, make made, renderer player = renderer::ringgen) {
    options settings;
    settings.inputname = input;
    settings.outputname = output;
    settings.output = made;
    settings.player = player;
    // The kind of input follows from the name alone: .txt means RTTTL and anything else MIDI.
    settings.input = std::string(input).ends_with(".txt") ? inputkind::rtttl : inputkind::midi;
    return settings;
}

std::vector<typedcase> typedcases() {
    // Each pair must ask for the same thing twice, so a change to the arguments needs the matching
    // change in the settings. Options left out on one side rely on the default of the other.
    std::vector<typedcase> cases;
    options upload = typed("chimes.mid", "chimes.notes", make::upload, renderer::synth);
    upload.tag = 'B';
    upload.title = "Title";
    cases.push_back({{"-m", "chimes.mid", "B", "Title"}, upload});
    cases.push_back({{"-s", "ode.mid"}, typed("ode.mid", "ode.out", make::include)});
    options verbose = typed("groove.mid", "groove.wav", make::wave);
    verbose.verbose = true;
    verbose.tonelimit = 7;
    cases.push_back({{"-v", "-t", "7", "-w", "groove.mid"}, verbose});
    options shaped = typed("chimes.mid", "chimes.wav", make::wave, renderer::synth);
    // The mask counts channels from bit 0, while -d counts from 1: -d 10 clears bit 9, which gives
    // 0xFDFF.
    shaped.channels = 0xFFFF & ~(1u << 9);
    shaped.transpose = 5;
    shaped.speed = 150;
    cases.push_back({{"-m", "-w", "-d", "10", "-k", "5", "-b", "150", "chimes.mid"}, shaped});
    options inspect = typed("groove.mid", "groove.svg", make::inspect);
    inspect.quiet = true;
    cases.push_back({{"-q", "-i", "groove.mid"}, inspect});
    options rtttl = typed("fanfare.txt", "fanfare.notes", make::upload);
    rtttl.tag = 'R';
    cases.push_back({{"-r", "fanfare.txt", "R"}, rtttl});
    cases.push_back({{"-r", "-w", "fanfare.txt"}, typed("fanfare.txt", "fanfare.wav", make::wave)});
    cases.push_back({{"-x", "ode.mid"}, typed("ode.mid", "ode.rtttl", make::melody)});
    // The bytes do not depend on the room for kept voices.
    options noroom = typed("groove.mid", "groove.wav", make::wave, renderer::synth);
    noroom.storeroom = 0;
    // The arguments have no counterpart for storeroom; the row passes only if a value of 0 still
    // gives the bytes of the plain command line.
    cases.push_back({{"-m", "-w", "groove.mid"}, noroom});
    return cases;
}

TEST(typedCall, givesTheProgramsOutputAndStreams) {
    const expectations& e = expected();
    for (const typedcase& c : typedcases()) {
        const outcome program = binaryoutcome(c.args, e.folder);
        // convert takes the bytes of one input and not a folder, so the file is looked up by name.
        // The pointer stays valid because the shared folder is never changed.
        const file* input = nullptr;
        for (const file& entry : e.folder)
            if (entry.name == c.settings.inputname)
                input = &entry;
        // Must be an ASSERT, as the pointer is used right after it.
        ASSERT_NE(input, nullptr);
        const conversion made = convert(input->bytes, c.settings);
        EXPECT_EQ(made.status, program.status) << c.settings.outputname;
        EXPECT_EQ(made.out, program.out) << c.settings.outputname;
        EXPECT_EQ(made.err, program.err) << c.settings.outputname;
        const file* output = nullptr;
        for (const file& entry : program.files)
            if (entry.name == c.settings.outputname)
                output = &entry;
        ASSERT_NE(output, nullptr) << c.settings.outputname;
        EXPECT_EQ(made.output, output->bytes) << c.settings.outputname;
    }
}

TEST(typedCall, errorsLeaveNoOutputAndRefusedPairsAreNamed) {
    options upload = typed("song.mid", "song.notes", make::upload);
    // The four bytes end right after the chunk name, so reading the header's length already runs
    // past the end.
    const conversion damaged = convert({'M', 'T', 'h', 'd'}, upload);
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.output, std::vector<std::uint8_t>{});
    EXPECT_EQ(damaged.err, "Converting 'song.mid' -> 'song.notes'\n"
                           "midifread::midifread() attempted to over-index FileBuffer\n"
                           "The file is shorter than its header says (a damaged or cut file)\n");
    // RTTTL with the synthesizer is a refused pair. The typed call has no flags, yet it answers
    // with the command line's wording.
    options synthrtttl = typed("tune.txt", "tune.wav", make::wave, renderer::synth);
    const conversion refused = convert({'x'}, synthrtttl);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "Error - ambigous flags (-n and -m)\n");
}

TEST(cApi, runsTheProgramOverByteBuffers) {
    const std::string text = "x:d=4,o=5,b=120:c,e,g";
    // The entry only points into text, which therefore has to outlive the call.
    const tonwerk_file files[] = {{"tune.txt", reinterpret_cast<const unsigned char*>(text.data()), text.size()}};
    // Unlike main's argv, the list starts with the first option and holds no program name.
    const char* const argv[] = {"-r", "tune.txt", "T"};
    tonwerk_outcome* result = tonwerk_run(3, argv, files, 1);
    ASSERT_NE(result, nullptr);
    const outcome program = binaryoutcome({"-r", "tune.txt", "T"}, {file{"tune.txt", {text.begin(), text.end()}}});
    EXPECT_EQ(result->status, program.status);
    // Built from pointer and size, so the comparison does not depend on a closing zero byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(result->err), result->errsize), program.err);
    // Stops on a different count, because the loop uses the same index for both lists. The order
    // of the files has to match as well.
    ASSERT_EQ(result->filecount, program.files.size());
    for (std::size_t i = 0; i < result->filecount; ++i) {
        EXPECT_EQ(std::string(result->files[i].name), program.files[i].name);
        EXPECT_EQ(std::vector<std::uint8_t>(result->files[i].bytes, result->files[i].bytes + result->files[i].size),
                  program.files[i].bytes);
    }
    // Comes last, since the texts and files checked above are reached through result. The second
    // call checks that a null pointer is accepted.
    tonwerk_free(result);
    tonwerk_free(nullptr);
}

}  // namespace
}  // namespace tonwerk::testing
