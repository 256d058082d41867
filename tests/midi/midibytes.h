// Helpers for the reader tests: MIDI files built from readable hex, loaded
// into a reader through a temporary file, and the timeline as one short text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/console.h"
#include "midi/midifread.h"

namespace tonwerk::midibytes {

using bytes = std::vector<std::uint8_t>;

// Bytes from hex pairs separated by spaces: "4D 54 68 64".
inline bytes hex(const std::string& text) {
    bytes result;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == ' ')
            continue;
        result.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(at, 2), nullptr, 16)));
        ++at;
    }
    return result;
}

inline bytes operator+(bytes head, const bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

inline bytes big(std::uint32_t value, int count) {
    bytes result;
    for (int shift = 8 * (count - 1); shift >= 0; shift -= 8)
        result.push_back(static_cast<std::uint8_t>(value >> shift));
    return result;
}

// A chunk: four-character name, 32-bit length, body.
inline bytes chunk(const std::string& name, const bytes& body) {
    return bytes(name.begin(), name.end()) + big(static_cast<std::uint32_t>(body.size()), 4) + body;
}

inline bytes header(std::uint16_t format, std::uint16_t tracks, std::uint16_t division) {
    return chunk("MThd", big(format, 2) + big(tracks, 2) + big(division, 2));
}

inline bytes track(const std::string& events) {
    return chunk("MTrk", hex(events));
}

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
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    body();
    console.verbose = false;
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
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
