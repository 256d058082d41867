// Helpers for the reader tests: MIDI files (built with support/hexbytes.h)
// loaded into a reader with a console of its own, and the timeline as one short text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/bytesource.h"
#include "midi/midifread.h"
#include "support/capturedconsole.h"
#include "support/hexbytes.h"

namespace tonwerk::midibytes {

using namespace tonwerk::testing;

// A reader with a console of its own, whose text the tests read.
struct testreader {
    capturedconsole capture;
    midifread reader;
    explicit testreader(std::uint32_t capacity = midifread::filecapacity) : reader(capture.con, capacity) {}
    // The console text of body, as capturedconsole::of gives it.
    template <typename Body>
    std::string consoleof(bool verbose, Body body) {
        return capture.of(verbose, body);
    }
    // Loads the file with one midifload.
    bool load(const bytes& file) {
        memorysource source(file.data(), file.size());
        return reader.midifload(source);
    }
};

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


}  // namespace tonwerk::midibytes
