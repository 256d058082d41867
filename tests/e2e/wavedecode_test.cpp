// The wave previews as an ordinary audio tool reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>

#include "support/hexbytes.h"
#include "support/runprogram.h"

namespace tonwerk::testing {
namespace {

// The frequency, in whole hertz from 100 to 2000, with the most energy in the samples.
int dominantfrequency(const std::vector<std::int16_t>& samples) {
    int best = 0;
    // Any power, even 0, beats this start value, so silent or empty input gives 100. The
    // comparison below is strict, so the lowest of equally strong frequencies wins.
    double bestpower = -1;
    for (int hertz = 100; hertz <= 2000; ++hertz) {
        // Correlating with both a cosine and a sine makes the sum of their squares independent of
        // the phase at which the tone starts. The divisor 8000 ties this to samples taken at 8000
        // Hz.
        double re = 0, im = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const double phase = 2 * std::numbers::pi * hertz * static_cast<double>(i) / 8000;
            re += samples[i] * std::cos(phase);
            im += samples[i] * std::sin(phase);
        }
        if (re * re + im * im > bestpower) {
            bestpower = re * re + im * im;
            best = hertz;
        }
    }
    return best;
}

// A4 for one second on channel 0, after a program change when program < 128.
bytes onea4(int program) {
    std::string events = "00 FF 51 03 07 A1 20 ";
    // A program of 128 or more, such as the 255 used below, leaves the change out, because a MIDI
    // data byte ends at 127.
    if (program < 128) {
        char change[16];
        std::snprintf(change, sizeof change, "00 C0 %02X ", program);
        events += change;
    }
    // The delta 83 00 is 3 * 128 = 384 ticks, two quarter notes at 192 ticks each; at 500,000 us
    // per quarter note that is one second.
    events += "00 90 45 7F  83 00 80 45 40  00 FF 2F 00";
    return concat({mthd(0, 1, 192), mtrk(events)});
}

struct decodecase {
    std::vector<std::string> args;
    int program;
    // Null where the case expects no fixed sample count.
    const char* samples;
};

TEST(waveDecode, aPlayerReadsALawMonoAt8000WithTheTonePlayed) {
    TONWERK_NEEDS_TOOL("sox", "sox");
    const decodecase cases[] = {
        {{"-w", "song.mid"}, 255, "192000"},
        {{"-m", "-w", "song.mid"}, 40, nullptr},
    };
    for (const decodecase& c : cases) {
        SCOPED_TRACE(c.args.front());
        tempdir dir;
        writefile(dir / "song.mid", onea4(c.program));
        ASSERT_EQ(runtonwerk(dir.path(), c.args).status, 0);
        const std::string wave = (dir / "song.wav").string();
        EXPECT_EQ(capture("sox --i -r " + wave), "8000\n");
        EXPECT_EQ(capture("sox --i -c " + wave), "1\n");
        EXPECT_EQ(capture("sox --i -e " + wave), "A-law\n");
        const std::size_t size = std::filesystem::file_size(dir / "song.wav");
        // A-law takes one byte per sample, so what follows the 44-byte header is the sample count.
        EXPECT_EQ(capture("sox --i -s " + wave), std::to_string(size - 44) + "\n");
        if (c.samples != nullptr) {
            EXPECT_EQ(capture("sox --i -s " + wave), std::string(c.samples) + "\n");
        }

        const std::string pcm = capture("sox " + wave + " -t raw -e signed -b 16 -L -");
        ASSERT_EQ(pcm.size(), 2 * (size - 44));
        // Samples 1000 to 2999 cover 0.125 s to 0.375 s, well inside the one-second note and clear
        // of its start and end.
        std::vector<std::int16_t> samples(2000);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const std::size_t at = 2 * (1000 + i);
            // Without the unsigned casts a low byte of 0x80 or more would be sign-extended and
            // overwrite the high byte.
            samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(pcm[at]) |
                                                   static_cast<unsigned char>(pcm[at + 1]) << 8);
        }
        EXPECT_NEAR(dominantfrequency(samples), 440, 2);
    }
}

// The sum of the delays of an include file's tone lines: the tune's length.
unsigned long tunelength(const std::string& include) {
    unsigned long total = 0;
    std::istringstream lines(include);
    for (std::string line; std::getline(lines, line);) {
        unsigned instclass, level, freq;
        unsigned long delay, duration;
        // Only lines that yield all five numbers count. For delays of 1000, 3000, 2000 and 2000
        // the total is 8000, one second at 8000 per second.
        if (std::sscanf(line.c_str(), "{%u,\t%u,\t%u,\t%lu,\t%lu}", &instclass, &level, &freq, &delay, &duration) == 5)
            total += delay;
    }
    return total;
}

TEST(waveDecode, synthesizerPreviewsOfTheExamplesEndWithTheTune) {
    for (const char* name : {"ode", "groove", "chimes"}) {
        SCOPED_TRACE(name);
        tempdir dir;
        std::filesystem::copy_file(examplespath() / (std::string(name) + ".mid"), dir / "song.mid");
        const runresult include = runtonwerk(dir.path(), {"-s", "song.mid"});
        ASSERT_EQ(include.status, 0);
        // The division rounds down and one block is always added: a length of 8000 gives 8 + 1 = 9
        // blocks, and an exact multiple of 960 still gets one more.
        const unsigned long blocks = tunelength(readfile(dir / "song.out")) / 960 + 1;
        const runresult first = runtonwerk(dir.path(), {"-m", "-w", "song.mid"});
        ASSERT_EQ(first.status, 0);
        // The dots, then the same count of notes as the include file's.
        const std::string stored = include.err.substr(include.err.rfind("Stored"));
        EXPECT_TRUE(first.err.ends_with("\n" + std::string(blocks, '.') + "\n" + stored)) << first.err;
        const std::string wave = readfile(dir / "song.wav");
        EXPECT_EQ(wave.size(), 44 + 960 * blocks);
        // A second run over the same input must give the same bytes.
        ASSERT_EQ(runtonwerk(dir.path(), {"-m", "-w", "song.mid"}).status, 0);
        EXPECT_EQ(readfile(dir / "song.wav"), wave);
        if (havetool("sox")) {
            EXPECT_EQ(capture("sox --i -s " + (dir / "song.wav").string()), std::to_string(960 * blocks) + "\n");
        }
    }
}

}  // namespace
}  // namespace tonwerk::testing
