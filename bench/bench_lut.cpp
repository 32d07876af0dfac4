#include "algorithms/lut.h"
#include "syntheticphoto.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <QImage>

#include <random>

// A 3D LUT applied to the 24 MP synthetic photograph, one pixel at a time over OpenMP rows,
// as the CPU colour pass does. Arguments: grid size, thread count (0 = all).
namespace {
const QImage &photo()
{
    static const QImage img = Bench::syntheticPhoto();
    return img;
}

LutPreset makeLut(int n)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(0.0f, 1.0f);
    std::vector<float> table(size_t(n) * n * n * 3);
    for (float &v : table)
        v = dist(rng);
    LutPreset lut;
    lut.setTable(n, std::move(table));
    lut.opacity = 80;
    return lut;
}
}

static void BM_ApplyLut(benchmark::State &state)
{
    const LutPreset lut = makeLut(int(state.range(0)));
    const int threads = state.range(1) > 0 ? int(state.range(1)) : omp_get_num_procs();
    omp_set_num_threads(threads);
    QImage img = photo().copy();
    const int width = img.width(), height = img.height();
    for (auto _ : state) {
        state.PauseTiming();
        img = photo().copy();
        uchar *bits = img.bits();
        const qsizetype stride = img.bytesPerLine();
        state.ResumeTiming();
#pragma omp parallel for schedule(dynamic, 16)
        for (int y = 0; y < height; ++y) {
            uchar *row = bits + y * stride;
            for (int x = 0; x < width; ++x)
                applyLutToPixel(lut, row + 3 * x);
        }
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["threads"] = threads;
    state.counters["MP/s"] = benchmark::Counter(Bench::megapixels(img) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ApplyLut)
    ->ArgNames({"N", "threads"})
    ->Args({33, 1})
    ->Args({33, 0})
    ->Args({65, 1})
    ->Args({65, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
