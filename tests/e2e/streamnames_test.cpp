// Output names that lead to a descriptor the shell opened (/dev/stdout,
// /dev/fd/N, links to them) are written through it, as a shell redirection
// expects; a FIFO waits a few seconds for its reader, never forever.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/hexbytes.h"
#include "support/runprogram.h"

namespace tonwerk::testing {
namespace {

// Two quarter notes at 96 ticks per quarter note.
bytes shorttune() {
    return concat({mthd(0, 1, 96), mtrk("00 90 3C 64  60 80 3C 40  00 90 40 64  60 80 40 40  00 FF 2F 00")});
}

const std::string earlier = "earlier line\n";

// A folder with song.mid and log.txt, which holds an earlier line.
class logfolder {
public:
    logfolder() {
        writefile(dir / "song.mid", shorttune());
        writefile(dir / "log.txt", earlier);
    }
    // The output of the arguments when written to a plain file, not kept.
    std::string plain(std::vector<std::string> args) const {
        args.insert(args.begin(), {"-q", "-o", "plain.out"});
        EXPECT_EQ(runtonwerk(dir.path(), args).status, 0);
        std::string made = readfile(dir / "plain.out");
        std::filesystem::remove(dir / "plain.out");
        return made;
    }
    tempdir dir;
};

struct namecase {
    const char* name;   // the -o argument; empty: song.out, a link to target
    const char* target;
    int descriptor;     // the descriptor the name leads to
};

struct redirection {
    const char* label;
    bool appends;       // log.txt keeps its earlier line
};

// The shell script that runs the program on the descriptor through the
// redirection, into log.txt.
std::string script(const namecase& c, const redirection& r) {
    std::string line = "\"$tonwerk\" -q -s ";
    if (*c.name != '\0')
        line += std::string("-o ") + c.name + " ";
    line += "song.mid ";
    const std::string number = std::to_string(c.descriptor);
    if (std::string(r.label) == "|")
        return line + (c.descriptor == 1 ? "" : number + ">&1 >/dev/null ") + "| cat >> log.txt";
    return line + number + r.label + " log.txt";
}

TEST(descriptorNames, areWrittenThroughTheDescriptorNeverRenamedOver) {
    const namecase names[] = {
        {"/dev/stdout", "", 1},     {"/dev/fd/1", "", 1},     {"/proc/self/fd/1", "", 1},
        {"", "/dev/stdout", 1},     {"", "/proc/self/fd/1", 1},
        {"/dev/stderr", "", 2},     {"/dev/fd/2", "", 2},     {"/proc/self/fd/2", "", 2},
        {"", "/dev/stderr", 2},     {"/dev/fd/3", "", 3},
    };
    const redirection redirections[] = {{">", false}, {">>", true}, {"|", true}};
    for (const namecase& c : names)
        for (const redirection& r : redirections) {
            logfolder folder;
            const std::string output = folder.plain({"-s", "song.mid"});
            ASSERT_FALSE(output.empty());
            std::vector<std::string> entries{"log.txt", "song.mid"};
            if (*c.name == '\0') {
                std::filesystem::create_symlink(c.target, folder.dir / "song.out");
                entries.push_back("song.out");
            }
            const std::string command = script(c, r);
            SCOPED_TRACE(command);
            const runresult run = runshell(folder.dir.path(), command);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(readfile(folder.dir / "log.txt"), (r.appends ? earlier : "") + output);
            EXPECT_EQ(folder.dir.entries(), entries);
            if (*c.name == '\0') {
                EXPECT_EQ(std::filesystem::read_symlink(folder.dir / "song.out"), c.target);
            }
        }
}

struct placecase {
    const char* script;
    const char* before;   // what log.txt holds before the output
};

TEST(descriptorNames, aRegularFileIsWrittenAtTheDescriptorsPlace) {
    const placecase cases[] = {
        // The file that standard output is open on, named through a link.
        {"ln -s log.txt song.wav && \"$tonwerk\" -q -w song.mid >> log.txt", "earlier line\n"},
        {"ln -s log.txt song.wav && \"$tonwerk\" -q -w song.mid > log.txt", ""},
        // Opened without appending, the output goes where the shell has got to.
        {"{ printf 'first\\n'; \"$tonwerk\" -q -w -o /dev/stdout song.mid; } > log.txt", "first\n"},
        // Every line of the trace goes to standard error, none into the output.
        {"\"$tonwerk\" -v -w -o /dev/stdout song.mid >> log.txt 2>/dev/null", "earlier line\n"},
    };
    for (const placecase& c : cases) {
        SCOPED_TRACE(c.script);
        logfolder folder;
        const std::string output = folder.plain({"-w", "song.mid"});
        ASSERT_EQ(output.size(), 44u + 192000u);
        const runresult run = runshell(folder.dir.path(), c.script);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readfile(folder.dir / "log.txt"), c.before + output);
        // A link to the file stays a link; nothing else is left beside it.
        const auto made = std::filesystem::symlink_status(folder.dir / "song.wav").type();
        EXPECT_TRUE(made == std::filesystem::file_type::not_found || made == std::filesystem::file_type::symlink);
        EXPECT_LE(folder.dir.entries().size(), 3u);
    }
}

TEST(descriptorNames, aFailedWriteGivesTheFileItsLengthBack) {
    logfolder folder;
    runsettings limited;
    limited.filelimit = 4096;
    const runresult run =
        runshell(folder.dir.path(), "\"$tonwerk\" -q -w -o /dev/stdout song.mid >> log.txt", limited);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error - can't write '/dev/stdout'\n");
    EXPECT_EQ(readfile(folder.dir / "log.txt"), earlier);
}

TEST(descriptorNames, aClosedDescriptorCannotBeCreated) {
    logfolder folder;
    const runresult run = runshell(folder.dir.path(), "\"$tonwerk\" -q -s -o /dev/fd/9 song.mid 9>&-");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error - can't create '/dev/fd/9'\n");
    EXPECT_EQ(folder.dir.entries(), (std::vector<std::string>{"log.txt", "song.mid"}));
}

TEST(fifoOutput, isWrittenOnceItsReaderComes) {
    logfolder folder;
    const std::string output = folder.plain({"-s", "song.mid"});
    ASSERT_EQ(mkfifo((folder.dir / "song.out").c_str(), 0600), 0);
    // The reader may open the FIFO before or after the program does.
    const runresult run = runshell(folder.dir.path(), "timeout 60 cat song.out > log.txt & \"$tonwerk\" -q -s song.mid; wait");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readfile(folder.dir / "log.txt"), output);
    EXPECT_TRUE(std::filesystem::is_fifo(folder.dir / "song.out"));
}

TEST(fifoOutput, withoutAReaderCannotBeCreated) {
    logfolder folder;
    ASSERT_EQ(mkfifo((folder.dir / "song.out").c_str(), 0600), 0);
    // The program waits a few seconds for a reader that never comes.
    const runresult run = runtonwerk(folder.dir.path(), {"-s", "song.mid"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error - can't create 'song.out'\n");
    EXPECT_TRUE(std::filesystem::is_fifo(folder.dir / "song.out"));
    EXPECT_EQ(folder.dir.entries(), (std::vector<std::string>{"log.txt", "song.mid", "song.out"}));
}

}  // namespace
}  // namespace tonwerk::testing
