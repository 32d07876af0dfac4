#include "algorithms/blur.h"
#include "syntheticphoto.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <QImage>

// The CPU blur of the 24 MP synthetic photograph. Arguments: radius, thread
// count (0 = all). Its cost per pixel does not depend on the radius: above 8
// the passes run on a halved copy, so 9 and 500 cost the same.
namespace {
const QImage &photo()
{
    static const QImage img = Bench::syntheticPhoto();
    return img;
}
}

static void BM_Blur(benchmark::State &state)
{
    const float radius = float(state.range(0));
    const int threads = state.range(1) > 0 ? int(state.range(1)) : omp_get_num_procs();
    omp_set_num_threads(threads);
    const QImage &src = photo();  // made before timing starts
    QImage out;
    for (auto _ : state) {
        blur(src, out, radius);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.counters["threads"] = threads;
    state.counters["MP/s"] =
        benchmark::Counter(Bench::megapixels(photo()) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Blur)
    ->ArgNames({"radius", "threads"})
    ->Args({2, 1})
    ->Args({2, 0})
    ->Args({9, 0})
    ->Args({500, 1})
    ->Args({500, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
