// Broken and hostile MIDI files through the program: every run ends either
// with status 0 and a complete file, or with status 1, one of the program's
// messages, and no file left behind.
#include <gtest/gtest.h>

#include "support/hexbytes.h"
#include "support/runprogram.h"

namespace tonwerk::testing {
namespace {

// The first words of every message that ends a run on bad input; an
// over-index error and a tune without notes end with the line that explains them.
const char* const fatalstarts[] = {
    "Error - ",       "File '",         "The file is shorter than its header says (a damaged or cut file)",
    "First junk must be MThd",          "Type 0 with illegal ", "Unknown Type", "TimeFormat ",
    "illegal status ", "The file holds no note to convert",
};

// One trailing line break is removed first, otherwise the search would find that one and return an
// empty line. Text without another break is returned whole.
std::string lastline(std::string text) {
    if (text.ends_with('\n'))
        text.pop_back();
    const std::size_t start = text.rfind('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

// Runs one file through one pipeline and checks the outcome is clean.
void expectcalm(const bytes& file, const std::vector<std::string>& args, const char* output) {
    // A fresh directory for each run keeps an earlier output from being mistaken for this one.
    tempdir dir;
    writefile(dir / "song.mid", file);
    const runresult run = runtonwerk(dir.path(), args);
    if (run.status == 0) {
        EXPECT_TRUE(std::filesystem::exists(dir / output));
        // The closing command is written at the end of an upload file, so its presence shows the
        // file was not cut short. For the other kinds only existence is checked.
        if (std::string(output).ends_with(".notes")) {
            EXPECT_TRUE(readfile(dir / output).ends_with("mod cmd RING close\r\n"));
        }
        return;
    }
    // Any status other than 0 or 1 means the program did not end through its own error handling,
    // and the remaining checks would say little.
    ASSERT_EQ(run.status, 1) << "crashed";
    const std::string line = lastline(run.err);
    bool known = false;
    // The start of the line is enough, because file names and numbers may follow it.
    for (const char* start : fatalstarts)
        known = known || line.starts_with(start);
    EXPECT_TRUE(known) << line;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"song.mid"});
}

bytes example(const char* name) {
    const std::string data = readfile(examplespath() / name);
    return {data.begin(), data.end()};
}

TEST(hostileInput, everyTruncationOfTheExamples) {
    for (const char* name : {"ode.mid", "groove.mid", "chimes.mid"}) {
        const bytes whole = example(name);
        // An empty example would make the loop below run zero times and the test pass without
        // checking anything.
        ASSERT_FALSE(whole.empty()) << name;
        // Covers each length from an empty file to one byte short of the whole.
        for (std::size_t length = 0; length < whole.size(); ++length) {
            SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(length));
            expectcalm(bytes(whole.begin(), whole.begin() + static_cast<long>(length)), {"song.mid", "Title"},
                       "song.notes");
        }
    }
}

// Each chunk's length field of the file, set to each of a few damaging values.
std::vector<bytes> lengthcorruptions(const bytes& file) {
    std::vector<bytes> out;
    // A chunk header is a 4-byte tag and a 4-byte length, so 8 bytes must remain before the length
    // is read.
    for (std::size_t at = 0; at + 8 <= file.size();) {
        // The length is stored with its highest byte first. The bytes are widened to unsigned
        // before shifting, because a byte of 0x80 or more shifted by 24 would not fit a signed
        // int.
        const std::uint32_t length = (std::uint32_t{file[at + 4]} << 24) | (std::uint32_t{file[at + 5]} << 16) |
                                     (std::uint32_t{file[at + 6]} << 8) | file[at + 7];
        // The values cover empty and very short chunks, one byte too few or too many, and lengths
        // far beyond the file.
        for (const std::uint32_t bad : {0u, 1u, 5u, length - 1, length + 1, length ^ 0x80000000u, 0xFFFFFFFFu}) {
            bytes copy = file;
            for (int i = 0; i < 4; ++i)
                copy[at + 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bad >> (24 - 8 * i));
            out.push_back(copy);
        }
        // Steps on by the undamaged length, so the next chunk is found at its true position.
        at += 8 + length;
    }
    return out;
}

TEST(hostileInput, damagedLengthFields) {
    for (const char* name : {"ode.mid", "groove.mid", "chimes.mid"})
        for (const bytes& file : lengthcorruptions(example(name))) {
            expectcalm(file, {"song.mid", "Title"}, "song.notes");
            expectcalm(file, {"-w", "song.mid"}, "song.wav");
        }
}

// A format 0 file at 96 ticks per quarter note around one track's events.
bytes onetrack(const bytes& events) {
    // The four zeros hold the place of the length, which is filled in below with its highest byte
    // first.
    bytes track = {'M', 'T', 'r', 'k', 0, 0, 0, 0};
    const auto size = static_cast<std::uint32_t>(events.size());
    for (int i = 0; i < 4; ++i)
        track[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (24 - 8 * i));
    track.insert(track.end(), events.begin(), events.end());
    return concat({mthd(0, 1, 96), track});
}

// count notes struck together on every channel but the percussion one, all
// released a quarter note later.
bytes simultaneous(int count) {
    bytes events;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < count; ++i) {
            // Spreads the notes over 15 channels and skips index 9, the percussion channel:
            // remainders 0 to 8 stay as they are, and 9 to 14 become 10 to 15.
            const int channel = i % 15 < 9 ? i % 15 : i % 15 + 1;
            // Only the first release waits 96 ticks; the other events follow with no delay, so the
            // notes start together and end together.
            events.push_back(pass == 1 && i == 0 ? 0x60 : 0x00);
            events.push_back(static_cast<std::uint8_t>((pass == 0 ? 0x90 : 0x80) | channel));
            // Keys run from 36 to 107. The 15 channels give 1080 different pairs, so with 2000
            // notes some keys are struck again while still sounding.
            events.push_back(static_cast<std::uint8_t>(36 + (i / 15) % 72));
            events.push_back(0x64);
        }
    const bytes end = hexbytes("00 FF 2F 00");
    events.insert(events.end(), end.begin(), end.end());
    return onetrack(events);
}

// Sends note-offs one tick apart for keys 0 to 127 in turn. Key 60 is the one that sounds, so the
// first match comes at i = 60, after 61 ticks, and the releases after it find nothing to end.
bytes noteoffstorm(int count) {
    bytes events = hexbytes("00 90 3C 64");
    for (int i = 0; i < count; ++i) {
        const bytes off = {0x01, 0x80, static_cast<std::uint8_t>(i % 128), 0x40};
        events.insert(events.end(), off.begin(), off.end());
    }
    const bytes end = hexbytes("00 80 3C 40  00 FF 2F 00");
    events.insert(events.end(), end.begin(), end.end());
    return onetrack(events);
}

TEST(hostileInput, corruptEvents) {
    // In order: a delta time of five bytes, a data byte without a status before it, text and
    // system exclusive lengths far beyond the track, another overlong delta time, a tempo of two
    // bytes instead of three, a note-on cut off after its key, and a header promising three tracks
    // where one follows. The last two stretch the timing: the slowest tempo with a very fine
    // division, and one tick per quarter note with delta times of 33554431 ticks.
    const bytes cases[] = {
        onetrack(hexbytes("FF FF FF FF 7F 90 3C 64  00 80 3C 40  00 FF 2F 00")),
        onetrack(hexbytes("00 3C 64  00 FF 2F 00")),
        onetrack(hexbytes("00 FF 03 FF FF FF 7F 41")),
        onetrack(hexbytes("00 F0 FF FF FF 7F")),
        onetrack(hexbytes("00 90 3C 64  FF FF FF FF FF 80 3C 40  00 FF 2F 00")),
        onetrack(hexbytes("00 90 3C 64  00 FF 51 02 07 A1  00 80 3C 40")),
        onetrack(hexbytes("00 90 3C")),
        concat({mthd(1, 3, 96), mtrk("00 90 3C 64 60 80 3C 40")}),
        concat({mthd(1, 1, 0x7FFF), mtrk("00 FF 51 03 FF FF FF  7F 90 3C 64  7F 80 3C 40")}),
        concat({mthd(1, 1, 1), mtrk("8F FF FF 7F 90 3C 64  8F FF FF 7F 80 3C 40")}),
    };
    for (const bytes& file : cases) {
        expectcalm(file, {"song.mid", "Title"}, "song.notes");
        expectcalm(file, {"-w", "song.mid"}, "song.wav");
        expectcalm(file, {"-m", "-w", "song.mid"}, "song.wav");
    }
}

TEST(hostileInput, twoThousandSimultaneousNotesAndANoteOffStorm) {
    // Many notes sounding at once load the search for free voices or records, while the storm
    // loads the matching of releases to notes. Both go through the upload, include and wave
    // outputs.
    for (const bytes& file : {simultaneous(2000), noteoffstorm(16000)}) {
        expectcalm(file, {"song.mid", "Title"}, "song.notes");
        expectcalm(file, {"-s", "song.mid"}, "song.out");
        expectcalm(file, {"-w", "song.mid"}, "song.wav");
        expectcalm(file, {"-m", "-w", "song.mid"}, "song.wav");
    }
}

}  // namespace
}  // namespace tonwerk::testing
