/*
 * Checks the exact text written for tones and upload commands, and the conversion of ticks to
 * sample periods. Each text check hands a lambda to one helper, which runs it on a fresh in-memory
 * sink and returns the bytes as a string, so padding, tabs and the closing CR LF all count. The
 * tick check needs no sink and compares numbers from a table.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/memorysink.h"
#include "tones/tickscale.h"
#include "tones/toneline.h"
#include "tones/uploadfile.h"

namespace tonwerk {
namespace {

template <typename writer>
std::string written(writer write) {
    memorysink sink;
    // EXPECT, since ASSERT returns without a value and would not compile here; after a failed
    // write the bytes are still compared.
    EXPECT_TRUE(write(sink));
    return std::string(sink.bytes.begin(), sink.bytes.end());
}

std::string uploadline(const toneline& tone) {
    return written([&](bytesink& sink) { return uploadtone(sink, tone); });
}

std::string includeline(const toneline& tone) {
    return written([&](bytesink& sink) { return writeincludeline(sink, tone); });
}

TEST(toneline, uploadAndIncludeLayouts) {
    const toneline tone{2, 12, 4400, 3280, 3000};
    // Numbers are right-aligned to at least 3, 3, 5, 5 and 5 characters, after a space each.
    EXPECT_EQ(uploadline(tone), "mod cmd RING tone   2  12  4400  3280  3000\r\n");
    EXPECT_EQ(includeline(tone), "{  2,\t 12,\t 4400,\t 3280,\t 3000},\r\n");
}

TEST(toneline, printsDelayAndDurationAtThirtyTwoBits) {
    const toneline tone{11, 0, 38, 70000, 4294967295u};
    // The widths are minimums: ten digits print whole and lengthen the line.
    EXPECT_EQ(uploadline(tone),
              "mod cmd RING tone  11   0    38 70000 4294967295\r\n");
    EXPECT_EQ(includeline(tone), "{ 11,\t  0,\t   38,\t70000,\t4294967295},\r\n");
}

TEST(uploadfile, framingLinesAroundTheTones) {
    // Without -m its separators stay: three of them and the blank letter make four spaces.
    EXPECT_EQ(written([](bytesink& sink) { return uploadopen(sink, false, ' ', "Morning"); }),
              "mod cmd RING open    Morning\r\n");
    EXPECT_EQ(written([](bytesink& sink) { return uploadopen(sink, true, 'q', "A B"); }),
              "mod cmd RING open -m q A B\r\n");
    EXPECT_EQ(written([](bytesink& sink) { return uploadclose(sink); }), "mod cmd RING close\r\n");
    EXPECT_EQ(written([](bytesink& sink) { return uploadrtttl(sink, 'X', "x:d=4:c"); }),
              "mod cmd RING rtttl X x:d=4:c\r\n");
}

TEST(tickscale, roundsTicksToEightKilohertzPeriods) {
    // Periods are ticks × tempo × 8 / (1000 × time base): 1073742 × 4000000 / 1000 = 4294968000,
    // just above 2^32 - 1.
    const struct {
        std::uint32_t tempo;
        std::uint16_t timebase;
        std::uint32_t ticks, samples;
    } cases[] = {
        {500000, 96, 96, 4000},              // a quarter note at 120 beats per minute
        {500000, 480, 480, 4000},
        {500000, 9600, 9600, 4000},          // fine time bases keep their length
        {500000, 96, 1, 42},                 // 41.67 rounds up
        {1, 1000, 62500, 1},                 // exactly one half rounds up
        {1, 1000, 62499, 0},
        {16000000, 96, 96, 128000},          // no 16-bit cut of the quarter note
        {500000, 100, 70000, 2800000},
        {0, 96, 4294967295u, 0},
        {500000, 1, 1073741, 4294964000u},
        {500000, 1, 1073742, 4294967295u},   // saturates above the 32-bit range
        {4294967295u, 1, 4294967295u, 4294967295u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tickscale(c.tempo, c.timebase, fullspeed).samples(c.ticks), c.samples)
            << c.ticks << " ticks at " << c.tempo << " us per " << c.timebase;
}

}  // namespace
}  // namespace tonwerk
