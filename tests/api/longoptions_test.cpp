// Long options as the parser reads them: spelled as their short options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/longoptions.h"

namespace tonwerk {
namespace {

// Runs shortspelled on whole command lines and checks the words it returns. One test pairs words
// as typed with words as read and puts the program name before both, since input and result alike
// begin with it. The other compares addresses, which shows that values and names are not copied.
struct spellingcase {
    std::vector<const char*> typed;
    std::vector<std::string> read;
};

TEST(longOptions, areSpelledAsTheirShortOnesUpToTheFileName) {
    // The first file name or -- ends the rewriting; an unknown option does not, so --wave after
    // --bogus still becomes -w. The word after a value option is its value even if it looks like
    // an option: --tones --wave song reads -t, --wave, song. Only the first = splits.
    const spellingcase cases[] = {
        {{"--quiet", "--output", "x", "song"}, {"-q", "-o", "x", "song"}},
        {{"--synth", "--wave", "--include", "--rtttl", "--verbose", "--inspect"},
         {"-m", "-w", "-s", "-r", "-v", "-i"}},
        {{"--output=x.wav", "--wave", "song"}, {"-o", "x.wav", "-w", "song"}},
        {{"--tones=", "song"}, {"-t", "", "song"}},
        {{"--channels=1=2", "song"}, {"-c", "1=2", "song"}},
        {{"--transpose", "-5", "--speed=150", "--drop", "10", "song"}, {"-k", "-5", "-b", "150", "-d", "10", "song"}},
        {{"--tones", "--wave", "song"}, {"-t", "--wave", "song"}},
        {{"-o", "--quiet", "song"}, {"-o", "--quiet", "song"}},
        {{"-O", "--synth", "--wave"}, {"-O", "--synth", "-w"}},
        {{"-t", "5", "--wave", "song"}, {"-t", "5", "-w", "song"}},
        {{"-q", "--", "--quiet"}, {"-q", "--", "--quiet"}},
        {{"song", "--quiet"}, {"song", "--quiet"}},
        {{"--output"}, {"-o"}},
        {{"--bogus", "--wave"}, {"--bogus", "-w"}},
        {{"--quiet=yes", "--QUIET", "--out", "x"}, {"--quiet=yes", "--QUIET", "--out", "x"}},
        {{"--help"}, {"--help"}},
        {{"--version"}, {"--version"}},
        {{"--melody", "--large", "--from=1", "--to", "2"}, {"-x", "-l", "-f", "1", "-e", "2"}},
        {{"--from", "--to", "--large"}, {"-f", "--to", "-l"}},
        {{"-", "--wave"}, {"-", "-w"}},
    };
    for (const spellingcase& c : cases) {
        std::vector<const char*> argv{"tonwerk"};
        argv.insert(argv.end(), c.typed.begin(), c.typed.end());
        const std::vector<const char*> words = shortspelled(static_cast<int>(argv.size()), argv.data());
        std::vector<std::string> read{"tonwerk"};
        read.insert(read.end(), c.read.begin(), c.read.end());
        EXPECT_EQ(std::vector<std::string>(words.begin(), words.end()), read) << c.typed.front();
    }
}

TEST(longOptions, valuesAndNamesPointIntoTheArguments) {
    const char* argv[] = {"tonwerk", "--output=x.wav", "song", "Title"};
    const std::vector<const char*> words = shortspelled(4, argv);
    // Four arguments make five words, as --output=x.wav splits in two; the indexes below need all
    // five.
    ASSERT_EQ(words.size(), 5u);
    // EXPECT_EQ on two const char* compares pointers, not text; --output= has 9 characters, so + 9
    // is the x.
    EXPECT_EQ(words[2], argv[1] + 9);
    EXPECT_EQ(words[3], argv[2]);
    EXPECT_EQ(words[4], argv[3]);
}

}  // namespace
}  // namespace tonwerk
