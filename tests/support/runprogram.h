// Runs the built program as a user would, in a directory of its own.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tonwerk::testing {

// A fresh directory below the system's temporary directory, removed at the end.
class tempdir {
public:
    tempdir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tonwerk-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~tempdir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    tempdir(const tempdir&) = delete;
    tempdir& operator=(const tempdir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // The names of the directory's entries, sorted.
    std::vector<std::string> entries() const { return entriesof(path_); }
    // The names of the entries of any directory, sorted.
    static std::vector<std::string> entriesof(const std::filesystem::path& dir) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

inline std::string readfile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <typename Bytes>
void writefile(const std::filesystem::path& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

struct runresult {
    int status = -1;   // exit status, or -1 when the program did not exit normally
    int signal = 0;    // the signal that ended it, 0 when it exited
    std::string out;   // standard output
    std::string err;   // standard error
};

// The program under test: TONWERK_BIN from the environment, else the one built.
inline std::string programpath() {
    const char* path = std::getenv("TONWERK_BIN");
    return path != nullptr ? path : TONWERK_BIN_DEFAULT;
}

// The folder of the shipped example tunes.
inline std::filesystem::path examplespath() {
    const char* path = std::getenv("TONWERK_EXAMPLES");
    return path != nullptr ? path : TONWERK_EXAMPLES_DEFAULT;
}

// How the program is started, beyond its directory and arguments.
struct runsettings {
    long filelimit = -1;      // bytes a file may grow to (ulimit -f), when >= 0
    long memorylimit = -1;    // bytes of address space (ulimit -v), when >= 0
    bool closedout = false;   // standard output is a pipe that nobody reads
    bool closederr = false;   // standard error is a pipe that nobody reads
    std::vector<int> closedstreams;  // of standard input, output and error: those not open at all
    std::string outfile;      // when set, standard output is this file opened for writing (/dev/full)
    std::string shell;        // when set, this /bin/sh script runs instead, the program as "$tonwerk"
};

// The program running in a directory of its own, its standard output and
// error collected through pipes.
class runningprogram {
public:
    runningprogram(const std::filesystem::path& dir, const std::vector<std::string>& args,
                   const runsettings& settings = {}) {
        int outpipe[2], errpipe[2];
        if (pipe(outpipe) != 0 || pipe(errpipe) != 0)
            throw std::runtime_error("pipe failed");
        if (settings.closedout)
            close(outpipe[0]);
        if (settings.closederr)
            close(errpipe[0]);
        child_ = fork();
        if (child_ == 0) {
            if (chdir(dir.c_str()) != 0)
                _exit(127);
            dup2(outpipe[1], 1);
            dup2(errpipe[1], 2);
            if (!settings.outfile.empty()) {
                const int file = open(settings.outfile.c_str(), O_WRONLY);
                dup2(file, 1);
                close(file);
            }
            const int none = open("/dev/null", O_RDONLY);
            dup2(none, 0);
            // The program starts with the three streams only, as from a shell.
            for (const int end : {outpipe[0], outpipe[1], errpipe[0], errpipe[1], none})
                close(end);
            for (const int number : settings.closedstreams)
                close(number);
            // The program meets the signals as a shell started in the
            // foreground would give them to it.
            for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ})
                signal(number, SIG_DFL);
            limit(RLIMIT_FSIZE, settings.filelimit);
            limit(RLIMIT_AS, settings.memorylimit);
            std::vector<std::string> words{programpath()};
            words.insert(words.end(), args.begin(), args.end());
            if (!settings.shell.empty()) {
                setenv("tonwerk", programpath().c_str(), 1);
                words = {"/bin/sh", "-c", settings.shell};
            }
            std::vector<char*> argv;
            for (std::string& word : words)
                argv.push_back(word.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(outpipe[1]);
        close(errpipe[1]);
        streams_[0] = {settings.closedout ? -1 : outpipe[0], POLLIN, 0};
        streams_[1] = {settings.closederr ? -1 : errpipe[0], POLLIN, 0};
    }
    ~runningprogram() {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            finish();
        }
    }
    runningprogram(const runningprogram&) = delete;
    runningprogram& operator=(const runningprogram&) = delete;

    pid_t pid() const { return child_; }

    // Reads the program's output until standard error holds the text or both
    // streams have ended; false when the text never came.
    bool waitforerr(const std::string& text) {
        while (result_.err.find(text) == std::string::npos)
            if (!readsome())
                return false;
        return true;
    }

    // Reads everything the program writes, waits for its end, and returns it.
    runresult finish() {
        while (readsome()) {
        }
        if (child_ > 0) {
            int wstatus = 0;
            waitpid(child_, &wstatus, 0);
            result_.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
            result_.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
            child_ = -1;
        }
        return result_;
    }

private:
    static void limit(int resource, long bytes) {
        if (bytes < 0)
            return;
        const rlimit value{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
        setrlimit(resource, &value);
    }

    // Takes what is there on either stream, waiting for it; false once both
    // have ended.
    bool readsome() {
        if (streams_[0].fd < 0 && streams_[1].fd < 0)
            return false;
        if (poll(streams_.data(), streams_.size(), -1) < 0)
            return false;
        std::string* texts[2] = {&result_.out, &result_.err};
        for (int i = 0; i < 2; ++i) {
            if (streams_[i].fd < 0 || streams_[i].revents == 0)
                continue;
            char chunk[4096];
            const ssize_t got = read(streams_[i].fd, chunk, sizeof chunk);
            if (got > 0) {
                texts[i]->append(chunk, static_cast<std::size_t>(got));
            } else {
                close(streams_[i].fd);
                streams_[i].fd = -1;
            }
        }
        return true;
    }

    pid_t child_ = -1;
    std::array<pollfd, 2> streams_{};
    runresult result_;
};

// Runs the program with the arguments in the directory and returns what it did.
inline runresult runtonwerk(const std::filesystem::path& dir, const std::vector<std::string>& args,
                            const runsettings& settings) {
    return runningprogram(dir, args, settings).finish();
}

// The same, with a file size limit in bytes when filelimit >= 0.
inline runresult runtonwerk(const std::filesystem::path& dir, const std::vector<std::string>& args,
                            long filelimit = -1) {
    runsettings settings;
    settings.filelimit = filelimit;
    return runtonwerk(dir, args, settings);
}

// Runs the /bin/sh script in the directory, the program under test as
// "$tonwerk", and returns what the shell did.
inline runresult runshell(const std::filesystem::path& dir, const std::string& script, runsettings settings = {}) {
    settings.shell = script;
    return runtonwerk(dir, {}, settings);
}

// Standard output of a shell command, or nothing when it fails.
inline std::string capture(const std::string& command) {
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        out.append(chunk, got);
    return pclose(pipe) == 0 ? out : std::string();
}

// Whether a command is on the search path.
inline bool havetool(const std::string& command) {
    return !capture("command -v " + command).empty();
}

// Skips the test when an optional tool is missing, naming the Debian package
// that has it. Where TONWERK_REQUIRE_TOOLS is set (CI installs every tool) a
// missing tool fails the test instead, so that nothing is skipped there.
#define TONWERK_NEEDS_TOOL(command, package)                                                     \
    do {                                                                                      \
        if (!::tonwerk::testing::havetool(command)) {                                         \
            if (std::getenv("TONWERK_REQUIRE_TOOLS") != nullptr)                              \
                FAIL() << command " is needed here: install the Debian package " package;     \
            GTEST_SKIP() << command " is not installed: it is in the Debian package " package; \
        }                                                                                     \
    } while (false)

}  // namespace tonwerk::testing
