#include "algorithms/whitebalancepick.h"
#include "benchreport.h"

#include <benchmark/benchmark.h>

// The eyedropper's search of temperature and tint (201 x 201 pairs) for one
// sample. xMemcpy24MP: one search over a single-threaded copy of a 24 MP photo.
static void BM_NeutralWhiteBalanceSearch(benchmark::State &state)
{
    const rgb8 samples[] = {{210, 160, 110}, {110, 150, 210}, {120, 170, 120}, {14, 9, 5}};
    const double memcpySec = Bench::memcpySeconds(size_t(6000) * 4000 * 3);
    size_t i = 0;
    for (auto _ : state) {
        const WhiteBalancePick pick = searchNeutralWhiteBalance(samples[i++ % 4]);
        benchmark::DoNotOptimize(pick.temperature);
        benchmark::DoNotOptimize(pick.tint);
    }
    state.counters["ms"] = benchmark::Counter(double(state.iterations()) * 1e-3,
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["xMemcpy24MP"] = benchmark::Counter(double(state.iterations()) * memcpySec,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NeutralWhiteBalanceSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
