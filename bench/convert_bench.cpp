// The conversion of a MIDI file into tones: load, header, tracks, pairing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "benchtunes.h"
#include "midi/midifread.h"
#include "tones/midifconvert.h"

namespace tonwerk::bench {
namespace {

// unique_ptr skips its deleter for a null pointer, so fclose is not called on one.
struct fileclose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using fileptr = std::unique_ptr<std::FILE, fileclose>;

// Converts the file once per iteration, as upload lines (to /dev/null) or
// into a tone list.
void convert(benchmark::State& state, bool wave) {
    const std::vector<std::uint8_t> file = dronefile(static_cast<std::size_t>(state.range(0)));
    fileptr input(std::tmpfile());
    std::fwrite(file.data(), 1, file.size(), input.get());
    fileptr sink(std::fopen("/dev/null", "wb"));
    // Room for the largest tonelimit below, allocated before the loop so that its cost is not
    // measured.
    std::vector<tonerec> tones(65535);
    std::uint32_t tonecount = 0;
    for (auto _ : state) {
        // Each load must start at byte 0, and the C library requires a reposition between the
        // write above and the first read.
        std::rewind(input.get());
        midifread reader(sink.get(), midifread::filecapacity);
        convertsettings settings;
        settings.wave = wave;
        // The smaller file, 32749 bytes, holds (32749 - 38) / 6 = 5451 short notes, so the upload
        // limit lies below its note count and the wave limit above it.
        settings.tonelimit = wave ? 65535 : 2000;
        settings.tonelist = tones.data();
        convertcounts counts;
        reader.midifload(input.get());
        reader.midifheader();
        reader.midiftracks(notefilter{});
        midifconvert(reader, settings, counts);
        // Overwritten in each iteration, so the counter shows the tones of one conversion, not a
        // sum.
        tonecount = counts.tonecount;
    }
    state.counters["tones"] = tonecount;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void BM_convertupload(benchmark::State& state) { convert(state, false); }
void BM_converttonelist(benchmark::State& state) { convert(state, true); }

BENCHMARK(BM_convertupload)->Arg(32749)->Arg(65499)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_converttonelist)->Arg(32749)->Arg(65499)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tonwerk::bench
