// The track event parser: chunk loop, events and their console lines, running
// status, what reaches the timeline, and the fatal track errors.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "console/messages.h"
#include "midi/midibytes.h"
#include "midi/midifread.h"

namespace tonwerk {
namespace {

using namespace midibytes;

// A format 1 file at 96 ticks per quarter with one chunk per track.
bytes format1(std::initializer_list<bytes> chunks, std::uint16_t tracks) {
    // The track count is given apart from the chunks, so a test can announce more tracks than the
    // file holds, or add chunks that don't count as tracks.
    return concat({mthd(1, tracks, 96), concat(chunks)});
}

// Loads and parses the file; returns the console text of the track parsing.
std::string parse(testreader& file, const bytes& bytes, bool verbose) {
    file.load(bytes);
    // The header comes first because the track loop relies on the format and track count it reads.
    // Its text is dropped, so the result holds track lines only.
    file.consoleof(false, [&] { file.reader.midifheader(); });
    // Success is expected here, also for files cut short, which end in a warning. Tests of fatal
    // errors call the reader themselves. The reader stays with the caller, who can look at its
    // timeline afterwards.
    return file.consoleof(verbose, [&] { EXPECT_TRUE(file.reader.midiftracks(notefilter{})); });
}

// In the timeline text each +n is the distance in ticks from the node before it. A note follows as
// channel/key/velocity/program, where velocity 0 is a note-off and program 255 means that none was
// selected on that channel. The trace instead starts each event's line with that event's own
// delta, stored or not.
struct eventcase {
    const char* events;
    const char* trace;      // verbose standard output while parsing the track
    const char* timeline;   // the timeline after it
};

TEST(miditracks, eventsOfTrack) {
    const std::string note = "Note 60 ON with velocity 64 on channel 0\n";
    // Every event starts with its delta. A byte below 80 where a status is due reuses the last
    // channel status, so 00 3E 40 after a note-on is another note-on. An event that isn't stored
    // hands its delta on: 0A and 05 give +15, and thirteen system events of delta 1 plus the
    // note's own 1 give +14. A tempo whose length isn't 3 counts as unstored too. Among the system
    // messages F2 has two data bytes, F1 and F3 have one, and the others here have none.
    const eventcase cases[] = {
        // Running status, also across meta, sysex and system events.
        {"00 90 3C 40 00 3E 40", "0 Note 60 ON with velocity 64 on channel 0\n0 Note 62 ON with velocity 64 on channel 0\n",
         "+0 base=96 +0 0/60/64/255 +0 0/62/64/255"},
        {"00 91 3C 40 00 FF 01 02 48 69 05 3E 00",
         "0 Note 60 ON with velocity 64 on channel 1\n0 Comment : Hi\n5 Note 62 ON with velocity 0 on channel 1\n",
         "+0 base=96 +0 1/60/64/255 +5 1/62/0/255"},
        {"00 90 3C 40 00 F0 01 F7 00 3E 40",
         "0 Note 60 ON with velocity 64 on channel 0\n0 Skipped SysEx Event len 1\n0 Note 62 ON with velocity 64 on channel 0\n",
         "+0 base=96 +0 0/60/64/255 +0 0/62/64/255"},
        {"00 B0 07 64 00 F8 00 08 64", "0 Change mode 7 on channel 0 to 100\n0 Frightening\n0 Change mode 8 on channel 0 to 100\n",
         "+0 base=96"},
        // Unstored events add their deltas to the next stored one.
        {"0A B0 07 64 05 90 3C 40", "10 Change mode 7 on channel 0 to 100\n5 Note 60 ON with velocity 64 on channel 0\n",
         "+0 base=96 +15 0/60/64/255"},
        {"07 FF 51 04 07 A1 20 00 03 90 3C 40", "7 illegal Tempo Meta Event\n3 Note 60 ON with velocity 64 on channel 0\n",
         "+0 base=96 +10 0/60/64/255"},
        {"00 FF 51 02 07 A1 00 90 3C 40", "0 illegal Tempo Meta Event\n0 Note 60 ON with velocity 64 on channel 0\n",
         "+0 base=96 +0 0/60/64/255"},
        {"02 B0 07 64 07 FF 51 03 07 A1 20 03 90 3C 40",
         "2 Change mode 7 on channel 0 to 100\n7 Tempo Meta Event, microseconds/quarter note = 500000\n3 Note 60 ON with velocity 64 on channel 0\n",
         "+0 base=96 +9 tempo=500000 +3 0/60/64/255"},
        // Channel messages.
        {"00 80 3C 40", "0 Note 60 OFF with velocity 64 on channel 0\n", "+0 base=96 +0 0/60/0/255"},
        {"00 A2 3C 10 00 D3 20 00 E4 00 40 00 E4 7F 7F 00 C5 05 00 95 3C 40",
         "0 Change pressure of note 60 on channel 2 to 16\n0 Change all pressures playing on channel 3 to 32\n"
         "0 Change pitch on channel 4 by 8192\n0 Change pitch on channel 4 by 16383\n"
         "0 Select instrument 5 on channel 5\n0 Note 60 ON with velocity 64 on channel 5\n",
         "+0 base=96 +0 5/60/64/5"},
        // Every system message with its data bytes, the running status kept across them.
        {"00 90 3C 40 01 F1 12 01 F2 01 02 01 F3 05 01 F4 01 F5 01 F6 01 F8 01 F9 01 FA 01 FB 01 FC 01 FD 01 FE 01 3E 40",
         "0 Note 60 ON with velocity 64 on channel 0\n1 Frightening\n1 Frightening\n1 Frightening\n1 Frightening\n"
         "1 Frightening\n1 Frightening\n1 Frightening\n1 Frightening\n1 Frightening\n1 Frightening\n1 Frightening\n"
         "1 Frightening\n1 Frightening\n1 Note 62 ON with velocity 64 on channel 0\n",
         "+0 base=96 +0 0/60/64/255 +14 0/62/64/255"},
        // Meta events.
        {"00 FF 58 04 04 02 18 08 00 FF 59 02 00 00 00 FF 7F 01 00 00 FF 21 01 00",
         "0 Time Signature Meta Event : 88 (4 bytes)\n0 Key Signature Meta Event : 89 (2 bytes)\n"
         "0 Sequencer-specific Meta Event : 127 (1 bytes)\n0 Whatever Meta Event : 33 (1 bytes)\n",
         "+0 base=96"},
        {"00 FF 01 01 41 00 FF 0A 01 42 00 FF 00 01 43 00 FF 0F 01 44 00 FF 07 01 45 00 FF 04 01 46",
         "0 Comment : A\n0 Text : B\n0 (unknown) : C\n0 Text : D\n0 Cue Point : E\n0 Instrument Name : F\n", "+0 base=96"},
        {"00 FF 05 05 41 1B 7F 00 42 00 FF 06 00 00 FF 03 03 4E 0A 4D",
         "0 Lyric : A??\n0 Marker : \n0 Track 1 Name : N?M\n", "+0 base=96"},
        {"00 FF 2F 00 04 90 3C 40", "0 End of track\n4 Note 60 ON with velocity 64 on channel 0\n", "+0 base=96 +4 0/60/64/255"},
        // Deltas: an over-long quantity, a sysex of either form, a gap above 16 bits.
        {"81 80 80 80 05 90 3C 40", "unterminated variable integer\n2097152 Note 60 ON with velocity 64 on channel 0\n",
         "+0 base=96 +2097152 0/60/64/255"},
        {"00 F7 05 01 02 03 04 05 00 F0 05 01 02 03 04 05 01 90 3C 40",
         "0 Skipped SysEx Event len 5\n0 Skipped SysEx Event len 5\n1 Note 60 ON with velocity 64 on channel 0\n",
         "+0 base=96 +1 0/60/64/255"},
        {"00 90 3C 40 84 A2 70 80 3C 00",
         "0 Note 60 ON with velocity 64 on channel 0\n70000 Note 60 OFF with velocity 0 on channel 0\n",
         "+0 base=96 +0 0/60/64/255 +70000 0/60/0/255"},
    };
    // Programs, running status and the timeline live in the reader, so each case needs a new one
    // to start from nothing.
    for (const eventcase& test : cases) {
        testreader file;
        midifread& reader = file.reader;
        EXPECT_EQ(parse(file, format1({mtrk(test.events)}, 1), true), test.trace) << test.events;
        EXPECT_EQ(timelinetext(reader), test.timeline) << test.events;
    }
}

TEST(miditracks, trackNameCutAt49Bytes) {
    const std::string name(60, 'x');
    // 3C is the length, 60. Only 49 bytes are printed, but all 60 must be consumed: otherwise the
    // remaining x bytes would be read as deltas and data, and the note behind them would be lost.
    const bytes event = concat({hexbytes("00 FF 03 3C"), bytes(name.begin(), name.end()), hexbytes("00 90 3C 40")});
    testreader file;
        midifread& reader = file.reader;
    EXPECT_EQ(parse(file, format1({chunk("MTrk", event)}, 1), false),
              "0 Track 1 Name : " + name.substr(0, 49) + "\n");
    EXPECT_EQ(timelinetext(reader), "+0 base=96 +0 0/60/64/255");
}

TEST(miditracks, formatOneTracksMergeInTimeOrder) {
    testreader file;
        midifread& reader = file.reader;
    // Every track counts from tick 0. Hex 60 is 96 ticks and hex 30 is 48, so the events lie at 0
    // and 96, 0 and 96, and 48.
    const std::string info = parse(file,
        format1({mtrk("00 FF 03 03 4F 6E 65 00 90 3C 40 60 80 3C 00"),
                 mtrk("00 FF 03 03 54 77 6F 00 91 3E 40 60 81 3E 00"),
                 mtrk("30 92 40 40")}, 3), false);
    EXPECT_EQ(info, "0 Track 1 Name : One\n0 Track 2 Name : Two\n");
    // Merged, the ticks 0, 0, 48, 96, 96 become the distances 0, 0, 48, 48, 0. At equal ticks the
    // earlier track goes first. Inserting the note at 48 splits the gap of 96 in front of the
    // note-off, whose own distance drops to 48.
    EXPECT_EQ(timelinetext(reader),
              "+0 base=96 +0 0/60/64/255 +0 1/62/64/255 +48 2/64/64/255 +48 0/60/0/255 +0 1/62/0/255");
}

TEST(miditracks, formatTwoUsesOnlyItsFirstTrack) {
    testreader file;
        midifread& reader = file.reader;
    // The tracks of a type 2 file are independent tunes, so merging them would sound them
    // together. Each has its own channel here, which would give away a note from a skipped track.
    file.load(concat({mthd(2, 3, 96), mtrk("00 90 3C 40"), mtrk("00 91 3C 40"), mtrk("00 92 3C 40")}));
    file.consoleof(false, [&] { reader.midifheader(); });
    EXPECT_EQ(file.consoleof(false, [&] { reader.midiftracks(notefilter{}); }),
              "Skipped track 2 of Type 2 File\nSkipped track 3 of Type 2 File\n");
    EXPECT_EQ(timelinetext(reader), "+0 base=96 +0 0/60/64/255");
}

TEST(miditracks, foreignChunksAreSkippedAndUncounted) {
    // The first column is the name's four bytes, the second what the console shows of them: a
    // question mark for 01 and 7F, and nothing from a zero byte on.
    const char* const names[][2] = {{"58 59 5A 57", "XYZW"}, {"41 01 42 7F", "A?B?"}, {"41 42 00 43", "AB"}};
    for (const auto& name : names) {
        testreader file;
        midifread& reader = file.reader;
        const bytes foreign = concat({hexbytes(name[0]), hexbytes("00 00 00 03 90 3C 40")});
        // The header announces two tracks for three chunks. If the foreign chunk counted as a
        // track, the loop would stop before the last one and the note on channel 1 would be
        // missing.
        EXPECT_EQ(parse(file, format1({mtrk("00 90 3C 40"), foreign, mtrk("00 91 3C 40")}, 2), false),
                  std::string("Skipped chunk, name : ") + name[1] + "\n");
        EXPECT_EQ(timelinetext(reader), "+0 base=96 +0 0/60/64/255 +0 1/60/64/255");
    }
}

TEST(miditracks, programCarriesIntoLaterTracks) {
    testreader file;
        midifread& reader = file.reader;
    // The delta 87 68 is 7 * 128 + 104 = 1000, so the program change comes at tick 1000 and the
    // note at tick 0. The note still gets program 5, because programs follow the order in which
    // tracks are parsed and not the time. Channel 1 keeps 255, as programs are held per channel.
    parse(file, format1({mtrk("87 68 C0 05"), mtrk("00 90 3C 40 00 91 3C 40")}, 2), false);
    EXPECT_EQ(timelinetext(reader), "+0 base=96 +0 0/60/64/5 +0 1/60/64/255");
}

// Bits of the channel indexes given.
std::uint16_t channelbits(std::initializer_list<unsigned> channels) {
    // Bit n stands for channel n, counted from 0, so {9} gives 0x200. The result has 16 bits,
    // which limits the channels to 0 to 15.
    std::uint16_t bits = 0;
    for (const unsigned channel : channels)
        bits = static_cast<std::uint16_t>(bits | 1u << channel);
    return bits;
}

struct filtercase {
    const char* events;
    // The mask of the channels to keep, then the semitones added to each key.
    notefilter filter;
    const char* timeline;   // the timeline after the track
    const char* info;       // the console's information lines
};

TEST(notefilter, leftOutNotesAreReadAsIfTheFileDidNotHoldThem) {
    // All bits but that of channel 9, the percussion channel, which transposition leaves alone as
    // well.
    const std::uint16_t nodrums = allchannels & ~channelbits({9});
    const char* const none = "";
    const char* const oneout = "Warning - 1 notes left out: transposed out of range\n";
    // Keys must stay within 0 to 127 after the move: with +48, key 80 becomes 128 and is dropped,
    // while 79 becomes 127 and stays. The warning counts note-ons only, so a dropped pair is one
    // note and lone note-offs give no warning. A note on a dropped channel is not counted either,
    // since the channel is checked before the key. Dropped notes pass their deltas on like other
    // unstored events: 10 and 20 in hex add up to +48 in the first case.
    const filtercase cases[] = {
        // Dropped channels: their deltas go to the next stored event, tempo and programs stay.
        {"00 90 3C 40 00 99 24 64 10 89 24 40 20 80 3C 40", {nodrums, 0},
         "+0 base=96 +0 0/60/64/255 +48 0/60/0/255", none},
        {"00 90 3C 40 00 99 24 64 10 89 24 40 20 80 3C 40", {channelbits({9}), 0},
         "+0 base=96 +0 9/36/100/255 +16 9/36/0/255", none},
        {"00 90 3C 40 00 99 24 64 10 89 24 40 20 80 3C 40", {channelbits({15}), 0}, "+0 base=96", none},
        {"00 C0 05 00 91 3C 40 00 90 3C 40", {channelbits({0}), 0}, "+0 base=96 +0 0/60/64/5", none},
        {"00 91 3C 40 10 FF 51 03 07 A1 20 10 90 3C 40", {channelbits({0}), 0},
         "+0 base=96 +16 tempo=500000 +16 0/60/64/255", "16 Tempo Meta Event, microseconds/quarter note = 500000\n"},
        // Transposition moves every channel but the percussion channel.
        {"00 90 3C 40 00 99 24 64 10 80 3C 40 00 89 24 40", {allchannels, 12},
         "+0 base=96 +0 0/72/64/255 +0 9/36/100/255 +16 0/72/0/255 +0 9/36/0/255", none},
        {"00 9F 3C 40 10 9F 3C 00", {allchannels, -12}, "+0 base=96 +0 15/48/64/255 +16 15/48/0/255", none},
        {"00 90 00 40 00 90 7F 40 10 80 00 40 00 80 7F 40", {allchannels, 0},
         "+0 base=96 +0 0/0/64/255 +0 0/127/64/255 +16 0/0/0/255 +0 0/127/0/255", none},
        // A note moved out of 0..127 goes with its note-off, in either form; the
        // others keep their times and pairs.
        {"00 90 64 40 00 90 3C 40 10 80 64 40 10 80 3C 40", {allchannels, 48},
         "+0 base=96 +0 0/108/64/255 +32 0/108/0/255", oneout},
        {"00 90 50 40 00 90 4F 40 10 80 50 40 10 80 4F 40", {allchannels, 48},
         "+0 base=96 +0 0/127/64/255 +32 0/127/0/255", oneout},
        {"00 90 0A 40 10 90 0A 00 00 90 0A 40 10 80 0A 40 00 99 0A 40 00 90 3C 40", {allchannels, -48},
         "+0 base=96 +32 9/10/64/255 +0 0/12/64/255", "Warning - 2 notes left out: transposed out of range\n"},
        {"00 80 0A 40 00 90 0A 00", {allchannels, -48}, "+0 base=96", none},
        // Both filters: channel first, then the key.
        {"00 91 64 40 00 90 64 40 10 90 3C 40", {channelbits({0}), 48}, "+0 base=96 +16 0/108/64/255", oneout},
    };
    for (const filtercase& test : cases) {
        testreader file;
        midifread& reader = file.reader;
        file.load(format1({mtrk(test.events)}, 1));
        file.consoleof(false, [&] { reader.midifheader(); });
        // With verbose off the note lines are absent, and what remains is the tempo line and the
        // warning.
        EXPECT_EQ(file.consoleof(false, [&] { EXPECT_TRUE(reader.midiftracks(test.filter)); }), test.info)
            << test.events;
        EXPECT_EQ(timelinetext(reader), test.timeline) << test.events;
    }
}

TEST(notefilter, traceListsEveryEventAndTheWarningComesAfterTheLastTrack) {
    testreader file;
        midifread& reader = file.reader;
    file.load(format1({mtrk("00 90 64 40 10 80 64 40 00 FF 2F 00"), mtrk("00 91 7F 40 00 FF 2F 00")}, 2));
    file.consoleof(false, [&] { reader.midifheader(); });
    // Channel 0 falls to the mask and key 127 on channel 1 moves to 128, so no note is stored. The
    // trace shows keys as they stand in the file, before the move. Only the second note counts in
    // the warning, which comes once for the whole file and not per track.
    EXPECT_EQ(file.consoleof(true, [&] { reader.midiftracks(notefilter{channelbits({1}), 1}); }),
              "0 Note 100 ON with velocity 64 on channel 0\n"
              "16 Note 100 OFF with velocity 64 on channel 0\n"
              "0 End of track\n"
              "0 Note 127 ON with velocity 64 on channel 1\n"
              "0 End of track\n"
              "Warning - 1 notes left out: transposed out of range\n");
    EXPECT_EQ(timelinetext(reader), "+0 base=96");
}

// The file without its last count bytes.
bytes cutoff(bytes file, std::size_t count) {
    // The chunk lengths inside the file stay as they were, so the last chunk now claims more bytes
    // than follow. The count must not exceed the file's size, or the unsigned subtraction wraps.
    file.resize(file.size() - count);
    return file;
}

struct cutcase {
    const char* name;
    bytes file;
    const char* trace;      // verbose standard output while parsing the tracks
    const char* timeline;   // the timeline after them
    // Tracks begun, including one that was cut and skipped tracks of a type 2 file. Foreign chunks
    // don't count.
    std::uint16_t tracksread;
    // The number of the track whose events were cut, counted from 1, or 0 if none was. Missing
    // tracks and a cut in a skipped track leave it at 0.
    std::uint16_t cuttrack;
};

TEST(miditracks, cutFileGivesWhatItHoldsWithAWarningWhereTheTraceStands) {
    const char* const noteon = "0 Note 60 ON with velocity 64 on channel 0\n";
    const char* const inside1 = "Warning - the file ends inside track 1: its last event is lost\n";
    // The cases keep pointers from c_str() into this string, so it must outlive them and stay
    // unchanged.
    const std::string noteonthen = noteon + std::string(inside1);
    // Events that were complete before the cut stay in the timeline, and only the broken one goes.
    // In the three-track case the last chunk takes 8 + 4 = 12 bytes, so cutting 14 also removes 3E
    // 40 from the second track's note-off. That gives two warnings, one for the cut track and one
    // for the missing third. A chunk header of only seven bytes starts no track, so it counts as
    // missing and not as cut.
    const cutcase cases[] = {
        {"inside a note", cutoff(format1({mtrk("00 90 3C 40 60 80 3C 40")}, 1), 1), noteonthen.c_str(),
         "+0 base=96 +0 0/60/64/255", 1, 1},
        {"inside running status", cutoff(format1({mtrk("00 90 3C 40 00 3E 40")}, 1), 1), noteonthen.c_str(),
         "+0 base=96 +0 0/60/64/255", 1, 1},
        {"inside a delta", cutoff(format1({mtrk("00 90 3C 40 81 00 80 3C 40")}, 1), 4), noteonthen.c_str(),
         "+0 base=96 +0 0/60/64/255", 1, 1},
        {"inside a text", cutoff(format1({mtrk("00 90 3C 40 00 FF 01 05 41 42 43 44 45")}, 1), 2),
         noteonthen.c_str(), "+0 base=96 +0 0/60/64/255", 1, 1},
        {"inside a tempo", cutoff(format1({mtrk("00 FF 51 03 07 A1 20")}, 1), 1), inside1, "+0 base=96", 1, 1},
        {"inside a sysex", cutoff(format1({mtrk("00 90 3C 40 00 F0 05 01 02 03 04 F7")}, 1), 3),
         noteonthen.c_str(), "+0 base=96 +0 0/60/64/255", 1, 1},
        {"missing the end-of-track's length", cutoff(format1({mtrk("00 90 3C 40 60 80 3C 40 00 FF 2F 00")}, 1), 1),
         "0 Note 60 ON with velocity 64 on channel 0\n96 Note 60 OFF with velocity 64 on channel 0\n"
         "Warning - the file ends inside track 1: its last event is lost\n",
         "+0 base=96 +0 0/60/64/255 +96 0/60/0/255", 1, 1},
        {"no event of the chunk", format1({hexbytes("4D 54 72 6B 00 00 01 00 00 90 3C")}, 1), inside1,
         "+0 base=96", 1, 1},
        {"tracks missing", format1({mtrk("00 90 3C 40")}, 3),
         "0 Note 60 ON with velocity 64 on channel 0\nWarning - the file ends after 1 of 3 tracks\n",
         "+0 base=96 +0 0/60/64/255", 1, 0},
        {"inside a chunk's name and length", format1({mtrk("00 90 3C 40"), hexbytes("4D 54 72 6B 00 00 00")}, 2),
         "0 Note 60 ON with velocity 64 on channel 0\nWarning - the file ends after 1 of 2 tracks\n",
         "+0 base=96 +0 0/60/64/255", 1, 0},
        {"in the second of three tracks",
         cutoff(format1({mtrk("00 90 3C 40 60 80 3C 40"), mtrk("00 91 3E 40 60 81 3E 40"), mtrk("00 92 40 40")}, 3),
                14),
         "0 Note 60 ON with velocity 64 on channel 0\n96 Note 60 OFF with velocity 64 on channel 0\n"
         "0 Note 62 ON with velocity 64 on channel 1\n"
         "Warning - the file ends inside track 2: its last event is lost\n"
         "Warning - the file ends after 2 of 3 tracks\n",
         "+0 base=96 +0 0/60/64/255 +0 1/62/64/255 +96 0/60/0/255", 2, 2},
        {"inside a foreign chunk", format1({hexbytes("58 59 5A 57 00 00 01 00 00")}, 1),
         "Skipped chunk, name : XYZW\nWarning - the file ends after 0 of 1 tracks\n", "+0 base=96", 0, 0},
        {"inside a skipped track", cutoff(concat({mthd(2, 3, 96), mtrk("00 90 3C 40"), mtrk("00 91 3C 40")}), 2),
         "0 Note 60 ON with velocity 64 on channel 0\nSkipped track 2 of Type 2 File\n"
         "Warning - the file ends after 2 of 3 tracks\n",
         "+0 base=96 +0 0/60/64/255", 2, 0},
    };
    for (const cutcase& test : cases) {
        // The cases share their expected texts, so a failure is told apart by the case's name.
        SCOPED_TRACE(test.name);
        testreader file;
        midifread& reader = file.reader;
        EXPECT_EQ(parse(file, test.file, true), test.trace);
        EXPECT_EQ(timelinetext(reader), test.timeline);
        EXPECT_EQ(reader.tracksread(), test.tracksread);
        EXPECT_EQ(reader.cuttrack(), test.cuttrack);
    }
}

TEST(miditracks, wholeFileReadsAllItsTracksAndLosesNothing) {
    testreader file;
    midifread& reader = file.reader;
    // The counterpart to the cut files: the tracks read match the header's count, and no track is
    // named as cut.
    parse(file, format1({mtrk("00 90 3C 40"), mtrk("00 91 3C 40")}, 2), false);
    EXPECT_EQ(reader.tracksread(), 2u);
    EXPECT_EQ(reader.cuttrack(), 0u);
}

struct errorcase {
    bytes file;
    // Includes lines printed before the error, such as a comment that was parsed first.
    std::string stderrtext;   // after the header's two lines
};

TEST(miditracks, trackErrorsAreReportedAndRefused) {
    // "MTrk" with a length given by hand.
    const std::string mtrkname = "4D 54 72 6B  ";
    // The byte 3C prints as 60 and needs a running status. A meta event doesn't provide one, and
    // none carries over from the track before. An overrun means that an event goes past its
    // chunk's stated length: four bytes of events in a chunk of 3, or a delta still unfinished
    // after 2. This is fatal, unlike a chunk that reaches past the end of the file, which only
    // gives a warning. In the last case track 3 is broken too, but parsing stops at track 2.
    const errorcase cases[] = {
        {format1({mtrk("00 3C 40")}, 1), "illegal status 60\n"},
        {format1({mtrk("00 FF 01 00 00 3C 40")}, 1), "0 Comment : \nillegal status 60\n"},
        {format1({mtrk("00 90 3C 40"), mtrk("00 3C 40")}, 2), "illegal status 60\n"},
        {format1({hexbytes(mtrkname + "00 00 00 03 00 90 3C 40")}, 1), "Error - track 1 overruns its chunk\n"},
        {format1({mtrk("00 90 3C 40"), hexbytes(mtrkname + "00 00 00 04 00 F0 05 01")}, 2),
         "Error - track 2 overruns its chunk\n"},
        {format1({hexbytes(mtrkname + "00 00 00 05 00 FF 01 05 41")}, 1), "Error - track 1 overruns its chunk\n"},
        {format1({hexbytes(mtrkname + "00 00 00 02 81 80 80")}, 1), "Error - track 1 overruns its chunk\n"},
        {format1({mtrk("00 90 3C 40"), hexbytes(mtrkname + "00 00 00 03 00 90 3C 40"), mtrk("00 FF 2F")}, 3),
         "Error - track 2 overruns its chunk\n"},
    };
    for (const errorcase& test : cases) {
        testreader file;
        file.load(test.file);
        // Both calls run in one capture, so the expected text begins with the header's two lines.
        // Byte 11 is the low byte of the track count, enough for the small counts used here.
        EXPECT_EQ(file.consoleof(false, [&] {
            EXPECT_TRUE(file.reader.midifheader());
            EXPECT_FALSE(file.reader.midiftracks(notefilter{}));
        }), "Type 1 with " + std::to_string(test.file[11]) + " simultaneous Tracks\n"
            "TimeFormat 96 ticks/quarter note\n" + test.stderrtext) << test.stderrtext;
    }
}

}  // namespace
}  // namespace tonwerk
