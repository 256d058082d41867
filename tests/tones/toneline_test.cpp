/*
 * Checks the text layouts of a tone record and the conversion of ticks to sample counts. The
 * layout tests pass a writer to a helper that captures its output, then compare exact bytes, so
 * padding, tabs and line ends all count.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tones/tickscale.h"
#include "tones/toneline.h"

namespace tonwerk {
namespace {

std::string written(void (*writer)(std::FILE*, const toneline&), const toneline& tone) {
    std::FILE* stream = std::tmpfile();
    writer(stream, tone);
    // The position after writing equals the byte count, so it must be taken before the rewind,
    // which C also requires between writing and reading the same stream.
    std::string text(static_cast<std::size_t>(std::ftell(stream)), '\0');
    std::rewind(stream);
    EXPECT_EQ(std::fread(text.data(), 1, text.size(), stream), text.size());
    std::fclose(stream);
    return text;
}

TEST(toneline, uploadAndIncludeLayouts) {
    const toneline tone{2, 12, 4400, 3280, 3000};
    EXPECT_EQ(written(writeuploadline, tone), "mod cmd RING tone   2  12  4400  3280  3000\r\n");
    EXPECT_EQ(written(writeincludeline, tone), "{  2,\t 12,\t 4400,\t 3280,\t 3000},\r\n");
}

TEST(toneline, printsDelayAndDurationAtThirtyTwoBits) {
    // Column widths are minimums: 70000 just fills five columns, while 4294967295 runs past them
    // uncut.
    const toneline tone{11, 0, 38, 70000, 4294967295u};
    EXPECT_EQ(written(writeuploadline, tone),
              "mod cmd RING tone  11   0    38 70000 4294967295\r\n");
    EXPECT_EQ(written(writeincludeline, tone), "{ 11,\t  0,\t   38,\t70000,\t4294967295},\r\n");
}

// One sample lasts 125 us, so the expected value is ticks * tempo / timebase / 125, rounded: 1 *
// 500000 / 96 / 125 = 41.67 gives 42.
TEST(tickscale, roundsTicksToEightKilohertzPeriods) {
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
