// The two renderers: the ring tone generator's 24-second preview with all 12
// voices sounding, and the synthesizer over a dense tune of all classes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "audio/alawblock.h"
#include "audio/timing.h"
#include "benchtunes.h"
#include "ringgen/ringgen.h"
#include "synth/engine/multisynth.h"

namespace tonwerk::bench {
namespace {

void BM_ringgen(benchmark::State& state) {
    const std::vector<tonerec> tones = twelvevoices();
    std::uint8_t block[blocksamples];
    for (auto _ : state) {
        ringgen ringer(tones.data(), static_cast<std::uint16_t>(tones.size()), 256, 0);
        for (int i = 0; i < 200; ++i) {
            ringer.ringrender(4, block, nullptr, blocksamples, false);
            benchmark::DoNotOptimize(block);
        }
    }
    state.counters["realtime"] =
        benchmark::Counter(200.0 * blocksamples / samplerate * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_multisynth(benchmark::State& state) {
    const std::vector<tonerec> tones = densetones();
    std::int16_t block[blocksamples];
    std::uint64_t samples = 0;
    for (auto _ : state) {
        // Each engine starts with no voices kept, as a run of the program does.
        auto engine = std::make_unique<multisynth>(tones.data(), static_cast<std::uint16_t>(tones.size()), 0, 3000);
        while (engine->stillplaying) {
            std::fill(std::begin(block), std::end(block), std::int16_t{0});
            engine->render(block, blocksamples);
            alawblock(reinterpret_cast<std::uint8_t*>(block), blocksamples, block, sizeof block);
            benchmark::DoNotOptimize(block);
            samples += blocksamples;
        }
    }
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(samples) / samplerate,
                                                    benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ringgen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_multisynth)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tonwerk::bench
