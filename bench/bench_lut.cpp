#include "algorithms/lut.h"
#include "benchreport.h"
#include "syntheticphoto.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <QImage>

#include <random>

// A 3D LUT applied to the 24 MP synthetic photograph in place, as the CPU colour pass
// does, after one untimed warm-up run. Arguments: grid size, thread count (0 = all).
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
    const int threads = Bench::threadsOf(state.range(1));
    omp_set_num_threads(threads);
    QImage img = photo().copy();
    const int width = img.width(), height = img.height();
    uchar *bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    auto once = [&] {
#pragma omp parallel for schedule(dynamic, 16)
        for (int y = 0; y < height; ++y) {
            uchar *row = bits + y * stride;
            for (int x = 0; x < width; ++x)
                applyLutToPixel(lut, row + 3 * x);
        }
        benchmark::DoNotOptimize(img.constBits());
    };
    once();
    const double memcpySec = Bench::memcpySeconds(size_t(img.sizeInBytes()));
    for (auto _ : state)
        once();
    state.counters["threads"] = threads;
    Bench::report(state, img, memcpySec);
}
BENCHMARK(BM_ApplyLut)
    ->ArgNames({"N", "threads"})
    ->Args({33, 1})
    ->Args({33, 0})
    ->Args({65, 1})
    ->Args({65, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

BENCHMARK_MAIN();
