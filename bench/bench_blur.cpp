#include "algorithms/blur.h"
#include "benchreport.h"
#include "syntheticphoto.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <QImage>

// The CPU blur of the 24 MP synthetic photograph. Arguments: radius, thread
// count (0 = all). Above a radius of 8 the passes run on a reduced copy, so the
// cost a pixel hardly grows with the radius. One untimed blur first makes the
// output and warms the caches.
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
    const int threads = Bench::threadsOf(state.range(1));
    omp_set_num_threads(threads);
    const QImage &src = photo();
    QImage out;
    blur(src, out, radius);
    const double memcpySec = Bench::memcpySeconds(size_t(src.sizeInBytes()));
    for (auto _ : state) {
        blur(src, out, radius);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.counters["threads"] = threads;
    Bench::report(state, src, memcpySec);
}
BENCHMARK(BM_Blur)
    ->ArgNames({"radius", "threads"})
    ->Args({2, 1})
    ->Args({2, 0})
    ->Args({9, 0})
    ->Args({30, 0})
    ->Args({500, 1})
    ->Args({500, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

BENCHMARK_MAIN();
