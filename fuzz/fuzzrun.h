// Runs the program's own entry point on one fuzzer input written to a file.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "driver/run.h"

namespace tonwerk::fuzzing {

// A directory of this process for the inputs and outputs of its runs, removed
// with everything in it when the process ends.
class workfolder {
public:
    workfolder()
        : path_(std::filesystem::temp_directory_path() / ("tonwerk-fuzz-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~workfolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    workfolder(const workfolder&) = delete;
    workfolder& operator=(const workfolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The directory in which the inputs and outputs of this process live.
inline const std::filesystem::path& workdir() {
    static const workfolder folder;
    return folder.path();
}

// Writes the input under the name in the work directory; returns its path.
inline std::string writeinput(const char* name, const std::uint8_t* data, std::size_t size) {
    const std::string path = (workdir() / name).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr) {
        if (size != 0)
            std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}

// One run of the program with these arguments; a fatal error is an ordinary
// outcome here, and the run has released everything when it arrives.
inline void runprogram(std::vector<std::string> args) {
    args.insert(args.begin(), "tonwerk");
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    try {
        run(static_cast<int>(argv.size()), argv.data());
    } catch (const fatalexit&) {
    }
}

}  // namespace tonwerk::fuzzing
