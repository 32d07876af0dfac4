/*
 * Times two statistics passes over one synthetic photograph and reports megapixels a second. Each
 * benchmark makes the picture before its timed loop, so generating it stays out of the figures,
 * and hands its result to DoNotOptimize so the work is kept.
 */
#include "algorithms/imagestats.h"
#include "presets/records/tonepresets.h"
#include "syntheticphoto.h"

#include <benchmark/benchmark.h>
#include <omp.h>

// Contrast pivot of a 24 MP photograph; argument = OpenMP threads (0 = all).
static void BM_ContrastMean(benchmark::State &state)
{
    const QImage photo = Bench::syntheticPhoto();
    const int threads = state.range(0) > 0 ? int(state.range(0)) : omp_get_max_threads();
    // The OpenMP thread count outlives this function, so it is put back after the loop; otherwise
    // a run with one thread would slow whatever follows.
    const int previous = omp_get_max_threads();
    omp_set_num_threads(threads);
    ContrastPreset contrast;
    for (auto _ : state) {
        contrast.computeMean(photo);
        benchmark::DoNotOptimize(contrast.mean);
    }
    omp_set_num_threads(previous);
    // Total work over elapsed time: 10 passes over 24 MP in 0.5 s give 480 MP/s.
    state.counters["MP/s"] =
        benchmark::Counter(Bench::megapixels(photo) * state.iterations(), benchmark::Counter::kIsRate);
}
// Wall-clock time, because CPU time of the main thread would miss the OpenMP workers.
BENCHMARK(BM_ContrastMean)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Luminance histogram with colour sums (single pass, as the automatic correction runs it).
static void BM_LuminanceColourHistogram(benchmark::State &state)
{
    const QImage photo = Bench::syntheticPhoto();
    for (auto _ : state) {
        const ImageStats::ColourSumHistogram h = ImageStats::luminanceColourHistogram(photo);
        benchmark::DoNotOptimize(h.count.data());
    }
    state.counters["MP/s"] =
        benchmark::Counter(Bench::megapixels(photo) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LuminanceColourHistogram)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
