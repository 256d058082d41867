// The FileBuffer, its bounded readers and the header chunk.
#include <gtest/gtest.h>

#include "console/messages.h"
#include "midi/midibytes.h"
#include "midi/midifread.h"

namespace tonwerk {
namespace {

using namespace midibytes;

// A reader holding header (format 1, no tracks, 96 ticks) followed by rest,
// with the header already parsed so that the readers can reach rest.
struct loadedreader : testreader {
    explicit loadedreader(const bytes& rest) {
        load(concat({mthd(1, 0, 96), rest}));
        // The header's own console lines are taken here, so they don't turn up in what a test
        // captures later.
        consoleof(false, [&] { reader.midifheader(); });
    }
};

TEST(midifload, largestFileIsOneBelowCapacity) {
    // A new reader for each load keeps a refused file from affecting the next result.
    EXPECT_TRUE(testreader().load(bytes(midifread::filecapacity - 1)));
    EXPECT_FALSE(testreader().load(bytes(midifread::filecapacity)));
    EXPECT_FALSE(testreader().load(bytes(midifread::filecapacity + 1)));
}

TEST(midifreaders, bigEndianWords) {
    loadedreader file(hexbytes("12 34 89 AB CD EF"));
    EXPECT_EQ(file.reader.midifword(), 0x1234u);
    EXPECT_EQ(file.reader.midifdword(), 0x89ABCDEFu);
}

struct varintcase {
    const char* bytes;
    std::uint32_t value;
    std::uint8_t count;
    const char* trace;
};

TEST(midifreaders, variableLengthQuantities) {
    // Each byte gives seven bits, high group first, and a set top bit announces another byte: 81
    // 00 is 1 * 128 + 0 = 128. Four bytes fill 28 bits, so 0x0FFFFFFF is the largest value. In the
    // last case the value is that of the first four bytes, 1 << 21 = 2097152; the fifth is
    // consumed and counted, but its 5 is not added.
    const varintcase cases[] = {
        {"00", 0, 1, ""},
        {"7F", 127, 1, ""},
        {"81 00", 128, 2, ""},
        {"FF FF FF 7F", 0x0FFFFFFF, 4, ""},
        {"81 80 80 00", 2097152, 4, ""},
        {"81 80 80 80 05", 2097152, 5, "unterminated variable integer\n"},
    };
    for (const varintcase& test : cases) {
        // The AA behind the quantity is a marker: reading it next proves that exactly count bytes
        // were consumed, also after the unterminated one.
        loadedreader file(concat({hexbytes(test.bytes), hexbytes("AA")}));
        std::uint8_t count = 0;
        std::uint32_t value = 0;
        EXPECT_EQ(file.consoleof(true, [&] { value = file.reader.midifvarint(count); }), test.trace);
        EXPECT_EQ(value, test.value) << test.bytes;
        EXPECT_EQ(count, test.count) << test.bytes;
        std::uint8_t after = 0;
        file.reader.midifget(&after, 1, 1);
        EXPECT_EQ(after, 0xAA) << test.bytes;
    }
}

TEST(midifreaders, readPastDataIsAnErrorAndEveryLaterReadFails) {
    loadedreader file(hexbytes("01 02 03"));
    std::uint8_t bytes[4] = {9, 9, 9, 9};
    EXPECT_EQ(file.consoleof(false, [&] { EXPECT_FALSE(file.reader.midifget(bytes, 2, 2)); }),
              std::string(msg::getoverindex) + "\n" + msg::cutfile + "\n");
    // The 9 has bit 3 set and none of 01, 02 and 03 has, so a single copied byte would change the
    // result.
    EXPECT_EQ(bytes[0] & bytes[1] & bytes[2] & bytes[3], 9) << "nothing is copied";
    EXPECT_EQ(file.consoleof(false, [&] {
        EXPECT_EQ(file.reader.midifdword(), 0u);
        // Three bytes would fit the data behind the header, so this refusal shows that the first
        // error sticks. The empty text shows that it is reported only once.
        EXPECT_FALSE(file.reader.midifget(bytes, 1, 3));
    }), "");
}

TEST(midifreaders, readJustToTheEndSucceeds) {
    loadedreader file(hexbytes("01 02 03"));
    std::uint8_t bytes[3];
    EXPECT_TRUE(file.reader.midifget(bytes, 1, 3));
    EXPECT_EQ(bytes[2], 3);
}

TEST(midifreaders, skipPastDataIsAnError) {
    // After the seek to the end at offset 17, a skip of 0xFFFFFFFF would wrap a 32-bit sum to 16,
    // which lies inside the file. The bound check must refuse it just like a skip of 1.
    for (const std::uint32_t skip : {1u, 0xFFFFFFFFu}) {
        loadedreader file(hexbytes("01 02 03"));
        EXPECT_TRUE(file.reader.midifseek(3));
        EXPECT_EQ(file.consoleof(false, [&] { EXPECT_FALSE(file.reader.midifseek(skip)); }),
                  std::string(msg::seekoverindex) + "\n" + msg::cutfile + "\n");
    }
}

struct headercase {
    bytes file;
    std::string stderrtext;
};

TEST(midifheader, rejectedHeadersAreReportedAndRefused) {
    const std::string type1 = "Type 1 with 1 simultaneous Tracks\n";
    const std::string timeformat = "TimeFormat 96 ticks/quarter note\n";
    // The order of the checks shows in the text: a header one byte short fails before the type
    // line, while a bad chunk length fails after both lines. Length 5 is less than the six bytes
    // of fields already read, and length 8 asks for two more where the file holds one. 0xE728 has
    // its top bit set and reads as 59176 - 65536 = -6360.
    const headercase cases[] = {
        {hexbytes("4D 54 68 67 00 00 00 06 00 00 00 01 00 60"), "First junk must be MThd\n"},
        {hexbytes("4D 54 68 64 00 00 00 06 00 01 00 01 00"), std::string(msg::getoverindex) + "\n" + msg::cutfile + "\n"},
        {mthd(0, 2, 96), "Type 0 with illegal 2 Tracks\n"},
        {mthd(0, 0, 96), "Type 0 with illegal 0 Tracks\n"},
        {mthd(3, 1, 96), "Unknown Type\n"},
        {mthd(1, 1, 0xE728), type1 + "TimeFormat -6360 (SMPTE) - not supported\n"},
        {mthd(1, 1, 0), type1 + "TimeFormat 0 ticks/quarter note - not supported\n"},
        {hexbytes("4D 54 68 64 00 00 00 05 00 01 00 01 00 60 00"),
         type1 + timeformat + msg::seekoverindex + "\n" + msg::cutfile + "\n"},
        {hexbytes("4D 54 68 64 00 00 00 08 00 01 00 01 00 60 00"),
         type1 + timeformat + msg::seekoverindex + "\n" + msg::cutfile + "\n"},
    };
    for (const headercase& test : cases) {
        testreader file;
        file.load(test.file);
        EXPECT_EQ(file.consoleof(false, [&] { EXPECT_FALSE(file.reader.midifheader()); }), test.stderrtext);
    }
}

struct infocase {
    bytes file;
    const char* info;
};

TEST(midifheader, reportsFormatAndTimeBase) {
    const infocase cases[] = {
        {mthd(0, 1, 96), "Type 0 with correct 1 Track\nTimeFormat 96 ticks/quarter note\n"},
        {mthd(1, 3, 480), "Type 1 with 3 simultaneous Tracks\nTimeFormat 480 ticks/quarter note\n"},
        {mthd(2, 2, 0x7FFF), "Type 2 with 2 independent Tracks\nTimeFormat 32767 ticks/quarter note\n"},
    };
    for (const infocase& test : cases) {
        testreader file;
        file.load(test.file);
        EXPECT_EQ(file.consoleof(false, [&] { EXPECT_TRUE(file.reader.midifheader()); }), test.info);
        // Bytes 12 and 13 hold the time base, high byte first: 480 is 01 E0, or 1 * 256 + 224. A
        // good header puts it into the timeline as the first node.
        EXPECT_EQ(timelinetext(file.reader), "+0 base=" + std::to_string(test.file[13] | test.file[12] << 8));
    }
}

TEST(midifheader, longerHeaderChunkIsSkipped) {
    testreader file;
    midifread& reader = file.reader;
    // The chunk length is 8, two more than the fields need. Without the skip the track loop would
    // take EE EE for the start of a chunk name and miss the track.
    file.load(concat({chunk("MThd", hexbytes("00 01 00 01 00 60 EE EE")), mtrk("00 90 3C 40")}));
    file.consoleof(false, [&] {
        reader.midifheader();
        reader.midiftracks(notefilter{});
    });
    EXPECT_EQ(reader.format(), 1u);
    EXPECT_EQ(reader.trackcount(), 1u);
    EXPECT_EQ(timelinetext(reader), "+0 base=96 +0 0/60/64/255");
}

}  // namespace
}  // namespace tonwerk
