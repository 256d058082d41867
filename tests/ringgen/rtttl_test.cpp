// Reading RTTTL settings and notes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "ringgen/rtttl.h"

namespace tonwerk {
namespace {

TEST(rtttlheader, settingsAndTheStartOfTheNotes) {
    struct header {
        const char* text;
        std::uint16_t duration, octave, tempo;
        const char* notes;  // the rest of the text from the first note on
    };
    const header headers[] = {
        {"x:d=4,o=6,b=63:c", 4, 6, 63, "c"},
        {"x::8a", 4, 6, 63, "8a"},
        {"name:d=8,o=5,b=120:8c,8d", 8, 5, 120, "8c,8d"},
        {"x:D=8:c", 4, 6, 63, "c"},                   // upper-case keys are skipped
        {"x: d=8:c", 4, 6, 63, "c"},                  // a key counts only as a setting's first character
        {"x:b=0x78:c", 4, 6, 120, "c"},
        {"x:b=010:c", 4, 6, 8, "c"},
        {"x:b=+120,o=-65531:c", 4, 5, 120, "c"},      // values are cut to 16 bits
        {"x:b=0:c", 4, 6, 63, "c"},                   // no tempo of 0
        {"x:b=65536:c", 4, 6, 63, "c"},
        {"x:d=0:c", 4, 6, 63, "c"},                   // no note value of 0
        {"x:d=08:c", 4, 6, 63, "c"},
        {"x:o=0:c", 4, 0, 63, "c"},
        {"x:d=8o=5b=90:c", 8, 5, 90, "c"},            // keys follow each other without commas
        {"x:volume=9,b=100:c", 4, 6, 100, "c"},
        {"x:d", 4, 6, 63, ""},
        {"x:d=4", 4, 6, 63, ""},
        {"x::", 4, 6, 63, ""},
        {"x", 4, 6, 63, ""},
        {"", 4, 6, 63, ""},
    };
    for (const header& h : headers) {
        rtttlsettings settings;
        const char* notes = rtttlheader(h.text, settings);
        EXPECT_EQ(settings.duration, h.duration) << h.text;
        EXPECT_EQ(settings.octave, h.octave) << h.text;
        EXPECT_EQ(settings.tempo, h.tempo) << h.text;
        EXPECT_STREQ(notes, h.notes) << h.text;
        EXPECT_EQ(notes + std::strlen(notes), h.text + std::strlen(h.text)) << h.text;
    }
}

TEST(rtttlread, lengthsAndFrequencies) {
    struct note {
        const char* text;
        std::uint16_t frequency;
        std::uint32_t length;
    };
    const note notes[] = {
        {"x:d=4,o=6,b=63:c", 5233, 7619},    // 1920000 / 63 / 4
        {"x::8a", 8800, 3809},
        {"x:b=120:4c5.", 2616, 6000},
        {"x:b=120:4c.5", 5233, 6000},         // the octave after the dot is skipped
        {"x:b=120:16h7", 19756, 1000},
        {"x:b=120:16b7", 19756, 1000},
        {"x:b=120:16b#6", 10465, 1000},
        {"x:b=120:16e#6", 6985, 1000},        // e# is f
        {"x:b=120:8c#", 5544, 2000},
        {"x:b=120:8p", 0, 2000},
        {"x:b=120:8p#", 0, 2000},
        {"x:b=120:8C", 0, 2000},              // upper case is a pause
        {"x:b=120:8 c", 0, 2000},             // so is a blank
        {"x:b=120: 8c", 5233, 2000},          // a blank before the value is skipped
        {"x:b=120:4c9", 41864, 4000},         // 5233 << 3 fits 16 bits
        {"x:b=120:4c10", 18192, 4000},        // 5233 << 4 cut to 16 bits
        {"x:b=120:4c21", 32768, 4000},
        {"x:b=120:4c22", 0, 4000},            // shifted 16 places: nothing left
        {"x:b=120:4c4294967295", 5233, 4000}, // octaves from 2^31 on are not above 0
        {"x:b=120:4c1", 163, 4000},
        {"x:o=0,b=120:4c", 81, 4000},
        {"x:b=120:-4c", 5233, 4000},          // value not above 0: the default
        {"x:b=120:0c", 5233, 4000},
        {"x:b=120:3000000000c", 5233, 4000},
        {"x:b=120:1c", 5233, 16000},
        {"x:b=120:1c.", 5233, 24000},
        {"x:b=120:64c", 5233, 250},
        {"x:b=0:c", 5233, 7619},               // a tempo of 0 keeps 63
        {"x:d=0:c", 5233, 7619},
        {"x:b=65535:32c", 5233, 0},            // 1920000 / 65535 / 32
        {"x::,", 0, 7619},                     // the comma is taken as a pause letter
    };
    for (const note& n : notes) {
        rtttlsettings settings;
        const char* pos = rtttlheader(n.text, settings);
        const rtttlnote read = rtttlread(pos, settings);
        EXPECT_EQ(read.frequency, n.frequency) << n.text;
        EXPECT_EQ(read.length, n.length) << n.text;
        EXPECT_EQ(*pos, '\0') << n.text;
    }
}

TEST(rtttlread, stepsPastTheNoteAndItsComma) {
    const char text[] = "4c.5x,8d#,2p,";
    rtttlsettings settings;
    settings.tempo = 120;
    const char* pos = text;
    const rtttlnote first = rtttlread(pos, settings);
    EXPECT_EQ(first.frequency, 5233);
    EXPECT_EQ(first.length, 6000u);
    EXPECT_STREQ(pos, "8d#,2p,");
    const rtttlnote second = rtttlread(pos, settings);
    EXPECT_EQ(second.frequency, 6223);
    EXPECT_EQ(second.length, 2000u);
    EXPECT_STREQ(pos, "2p,");
    rtttlread(pos, settings);
    EXPECT_EQ(*pos, '\0');
}

TEST(rtttlread, stopsAtTheEndOfTheTextWhereTheLetterShouldBe) {
    const char text[] = "8";
    rtttlsettings settings;
    const char* pos = text;
    const rtttlnote note = rtttlread(pos, settings);
    EXPECT_EQ(note.frequency, 0);
    EXPECT_EQ(note.length, 1920000u / 63 / 8);
    EXPECT_EQ(pos, text + 1);
}

}  // namespace
}  // namespace tonwerk
