// Runs the built program as a user would, in a directory of its own.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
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

// Runs the program with the arguments in the directory; a file size limit in
// bytes (with SIGXFSZ ignored, so writes fail instead) when filelimit >= 0.
inline runresult runtonwerk(const std::filesystem::path& dir, const std::vector<std::string>& args,
                            long filelimit = -1) {
    int outpipe[2], errpipe[2];
    if (pipe(outpipe) != 0 || pipe(errpipe) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        dup2(outpipe[1], 1);
        dup2(errpipe[1], 2);
        close(outpipe[0]);
        close(errpipe[0]);
        const int none = open("/dev/null", O_RDONLY);
        dup2(none, 0);
        if (filelimit >= 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(filelimit), static_cast<rlim_t>(filelimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<std::string> words{programpath()};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(outpipe[1]);
    close(errpipe[1]);
    runresult result;
    pollfd streams[2] = {{outpipe[0], POLLIN, 0}, {errpipe[0], POLLIN, 0}};
    std::string* texts[2] = {&result.out, &result.err};
    int live = 2;
    while (live > 0) {
        if (poll(streams, 2, -1) < 0)
            break;
        for (int i = 0; i < 2; ++i) {
            if (streams[i].fd < 0 || streams[i].revents == 0)
                continue;
            char chunk[4096];
            const ssize_t got = read(streams[i].fd, chunk, sizeof chunk);
            if (got > 0) {
                texts[i]->append(chunk, static_cast<std::size_t>(got));
            } else {
                close(streams[i].fd);
                streams[i].fd = -1;
                --live;
            }
        }
    }
    int wstatus = 0;
    waitpid(child, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return result;
}

}  // namespace tonwerk::testing
