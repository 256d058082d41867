// Shell completion as a user meets it: the bash script sourced into a plain
// bash, asked for the words that complete a command line in a folder of
// tunes, and the zsh function registered for the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/runprogram.h"

namespace tonwerk::testing {
namespace {

// The folder of the completion scripts.
std::filesystem::path completionpath() {
    const char* path = std::getenv("TONWERK_COMPLETION");
    return path != nullptr ? path : TONWERK_COMPLETION_DEFAULT;
}

// A word quoted for the shell.
std::string quoted(const std::string& word) {
    std::string text = "'";
    for (const char c : word)
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

// The replies of the bash completion, sorted, for the words typed in the
// folder, the last of them being the word under the cursor as bash splits it.
std::vector<std::string> bashreplies(const tempdir& dir, const std::vector<std::string>& words) {
    std::string command = "cd " + quoted(dir.path().string()) +
                          " && bash --norc --noprofile -c 'source \"$0\" && COMP_WORDS=(\"$@\") &&"
                          " COMP_CWORD=$(($# - 1)) && _tonwerk; printf \"%s\\n\" \"${COMPREPLY[@]}\"' " +
                          quoted((completionpath() / "tonwerk.bash").string());
    for (const std::string& word : words)
        command += " " + quoted(word);
    std::istringstream lines(capture(command));
    std::vector<std::string> replies;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            replies.push_back(line);
    std::sort(replies.begin(), replies.end());
    return replies;
}

struct completioncase {
    std::vector<std::string> words;
    std::vector<std::string> replies;
};

TEST(bashCompletion, completesOptionsValuesAndFilesByForm) {
    const std::vector<std::string> channels = {"1", "10", "11", "12", "13", "14", "15", "16"};
    const completioncase cases[] = {
        {{"tonwerk", ""}, {"Other.MIDI", "song.mid", "sub"}},
        {{"tonwerk", "-q", "s"}, {"song.mid", "sub"}},
        {{"tonwerk", "-r", ""}, {"Other.MIDI", "notes.wav", "song.mid", "sub", "tune.txt"}},
        {{"tonwerk", "--rtttl", "-w", "t"}, {"tune.txt"}},
        {{"tonwerk", "--ou"}, {"--output="}},
        {{"tonwerk", "--in"}, {"--include", "--inspect"}},
        {{"tonwerk", "--v"}, {"--verbose", "--version"}},
        {{"tonwerk", "-q", "--v"}, {"--verbose"}},
        {{"tonwerk", "-o", "n"}, {"notes.wav"}},
        {{"tonwerk", "--output", "=", "n"}, {"notes.wav"}},
        {{"tonwerk", "-c", "1"}, channels},
        {{"tonwerk", "--drop", "=", "1"}, channels},
        {{"tonwerk", "-t", ""}, {}},
        {{"tonwerk", "-k", ""}, {}},
        {{"tonwerk", "--speed", "=", ""}, {}},
        {{"tonwerk", "-f", ""}, {}},
        {{"tonwerk", "--to", "=", ""}, {}},
        {{"tonwerk", "--from", "1", "-e", "2", "s"}, {"song.mid", "sub"}},
        {{"tonwerk", "--la"}, {"--large"}},
        {{"tonwerk", "-o", "-", "--", ""}, {"Other.MIDI", "song.mid", "sub"}},
        {{"tonwerk", "--", "-"}, {}},
        {{"tonwerk", "-m", "song.mid", ""}, {}},
        {{"tonwerk", "song.mid", "A", ""}, {}},
    };
    tempdir dir;
    for (const char* name : {"song.mid", "Other.MIDI", "tune.txt", "notes.wav"})
        writefile(dir / name, std::string());
    std::filesystem::create_directory(dir / "sub");
    for (const completioncase& c : cases) {
        SCOPED_TRACE(c.words[c.words.size() - 2] + " " + c.words.back());
        EXPECT_EQ(bashreplies(dir, c.words), c.replies);
    }
}

TEST(zshCompletion, isTheFunctionOfTheProgram) {
    TONWERK_NEEDS_TOOL("zsh", "zsh");
    const std::string script = "fpath=(" + quoted(completionpath().string()) +
                               " $fpath); autoload -Uz compinit; compinit -u -D; print -r -- $_comps[tonwerk]";
    EXPECT_EQ(capture("zsh -f -c " + quoted(script) + " 2>&1"), "_tonwerk\n");
}

}  // namespace
}  // namespace tonwerk::testing
