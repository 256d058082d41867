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

// The directory in which the inputs and outputs of this process live.
inline const std::filesystem::path& workdir() {
    static const std::filesystem::path dir = [] {
        auto path = std::filesystem::temp_directory_path() / ("tonwerk-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return dir;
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
