#include "syntheticphoto.h"

#include <benchmark/benchmark.h>

// Baseline: producing the 24 MP synthetic photograph the other benchmarks use.
static void BM_SyntheticPhoto(benchmark::State &state)
{
    for (auto _ : state) {
        QImage img = Bench::syntheticPhoto();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["MP/s"] = benchmark::Counter(24.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SyntheticPhoto)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
