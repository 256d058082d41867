// The conversion of a MIDI file into tones: load, header, tracks, pairing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "benchtunes.h"
#include "midi/midifread.h"
#include "tones/midifconvert.h"

namespace tonwerk::bench {
namespace {

struct fileclose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using fileptr = std::unique_ptr<std::FILE, fileclose>;

// Tracks of the large files: enough that merging them in a walk per track
// would show.
constexpr std::uint16_t largetracks = 512;

// Converts the file once per iteration, as upload lines (to /dev/null) or
// into a tone list, through a reader of the given capacity.
void convertfile(benchmark::State& state, const std::vector<std::uint8_t>& file, bool wave, std::uint32_t capacity) {
    fileptr input(std::tmpfile());
    std::fwrite(file.data(), 1, file.size(), input.get());
    fileptr sink(std::fopen("/dev/null", "wb"));
    std::vector<tonerec> tones(65535);
    std::uint32_t tonecount = 0;
    for (auto _ : state) {
        std::rewind(input.get());
        midifread reader(sink.get(), capacity);
        convertsettings settings;
        settings.wave = wave;
        settings.tonelimit = wave ? 65535 : 2000;
        settings.tonelist = tones.data();
        convertcounts counts;
        reader.midifload(input.get());
        reader.midifheader();
        reader.midiftracks(notefilter{});
        midifconvert(reader, settings, counts);
        tonecount = counts.tonecount;
    }
    state.counters["tones"] = tonecount;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void convert(benchmark::State& state, bool wave) {
    convertfile(state, dronefile(static_cast<std::size_t>(state.range(0))), wave, midifread::filecapacity);
}

void BM_convertupload(benchmark::State& state) { convert(state, false); }
void BM_converttonelist(benchmark::State& state) { convert(state, true); }

// Files of many tracks from 1 MiB up to the largest that -l reads: the time
// grows as the size does, so the bytes per second stay level and the fitted
// complexity is N.
void BM_convertlarge(benchmark::State& state) {
    convertfile(state, manytracksfile(static_cast<std::size_t>(state.range(0)), largetracks), false,
                midifread::largecapacity);
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_convertupload)->Arg(32749)->Arg(65499)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_converttonelist)->Arg(32749)->Arg(65499)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_convertlarge)
    ->RangeMultiplier(2)
    ->Range(1 << 20, (16 << 20) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace tonwerk::bench
