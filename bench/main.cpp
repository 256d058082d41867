// The benchmarks' entry point: the conversion's console reports go to
// /dev/null so that only the measurements are printed.
#include <benchmark/benchmark.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (std::freopen("/dev/null", "w", stderr) == nullptr)
        return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
