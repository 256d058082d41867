// Helpers for the reader tests: MIDI files (built with support/hexbytes.h)
// loaded into a reader through a temporary file, and the timeline as one short text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "midi/midifread.h"
#include "support/hexbytes.h"

namespace tonwerk::midibytes {

using namespace tonwerk::testing;

// Writes the file to a temporary stream and loads it with one midifload.
inline bool load(midifread& reader, const bytes& file) {
    std::FILE* stream = std::tmpfile();
    EXPECT_NE(stream, nullptr);
    std::fwrite(file.data(), 1, file.size(), stream);
    std::rewind(stream);
    const bool fits = reader.midifload(stream);
    std::fclose(stream);
    return fits;
}

// The timeline, one word per node: "+distance base=ticks", "+distance
// tempo=micros", or "+distance channel/key/velocity/program" for note events.
inline std::string timelinetext(const midifread& reader) {
    std::string text;
    for (const eventnode* node = reader.timelinefirst(); node != nullptr; node = node->next) {
        if (!text.empty())
            text += ' ';
        text += '+' + std::to_string(node->distance) + ' ';
        if (node->kind == kindtimebase)
            text += "base=" + std::to_string(node->value);
        else if (node->kind == kindtempo)
            text += "tempo=" + std::to_string(node->value);
        else
            text += std::to_string(node->kind) + '/' + std::to_string(node->key) + '/' +
                    std::to_string(node->velocity) + '/' + std::to_string(node->program);
    }
    return text;
}

// The console text that a run of body writes: the traces and info lines on
// standard output in a verbose run, the info lines on standard error otherwise.
template <typename Body>
std::string consoleof(bool verbose, Body body) {
    console.verbose = verbose;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    body();
    console.verbose = false;
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    return verbose ? out : err;
}

// A death-test pattern matching text literally.
inline std::string literal(const std::string& text) {
    std::string pattern;
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

}  // namespace tonwerk::midibytes
