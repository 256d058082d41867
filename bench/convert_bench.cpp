// The conversion of a MIDI file into tones: load, header, tracks, pairing.
#include <benchmark/benchmark.h>

#include <string_view>

#include "base/bytesource.h"
#include "base/memorysink.h"
#include "benchtunes.h"
#include "console/console.h"
#include "midi/midifread.h"
#include "tones/midifconvert.h"

namespace tonwerk::bench {
namespace {

// The conversion's console lines go nowhere, so that only the measurements are printed.
class nolines : public consolesink {
public:
    void out(std::string_view) override {}
    void err(std::string_view) override {}
};

// Tracks of the large files: enough that merging them in a walk per track
// would show.
constexpr std::uint16_t largetracks = 512;

// Converts the file once per iteration, as upload lines (into memory) or
// into a tone list, through a reader of the given capacity.
void convertfile(benchmark::State& state, const std::vector<std::uint8_t>& file, bool wave, std::uint32_t capacity) {
    nolines lines;
    console con(lines);
    std::vector<tonerec> tones(65535);
    std::uint32_t tonecount = 0;
    for (auto _ : state) {
        memorysource input(file.data(), file.size());
        memorysink output;
        midifread reader(con, capacity);
        convertsettings settings;
        settings.wave = wave;
        settings.tonelimit = wave ? 65535 : 2000;
        settings.tonelist = tones.data();
        settings.output = &output;
        convertcounts counts;
        reader.midifload(input);
        reader.midifheader();
        reader.midiftracks(notefilter{});
        midifconvert(reader, settings, counts, con);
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
