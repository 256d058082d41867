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

// Converts the file once per iteration, as upload lines (into memory) or
// into a tone list.
void convert(benchmark::State& state, bool wave) {
    const std::vector<std::uint8_t> file = dronefile(static_cast<std::size_t>(state.range(0)));
    nolines lines;
    console con(lines);
    std::vector<tonerec> tones(65535);
    std::uint32_t tonecount = 0;
    for (auto _ : state) {
        memorysource input(file.data(), file.size());
        memorysink output;
        midifread reader(con, midifread::filecapacity);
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

void BM_convertupload(benchmark::State& state) { convert(state, false); }
void BM_converttonelist(benchmark::State& state) { convert(state, true); }

BENCHMARK(BM_convertupload)->Arg(32749)->Arg(65499)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_converttonelist)->Arg(32749)->Arg(65499)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tonwerk::bench
