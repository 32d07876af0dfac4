/*
 * Measures the cost of a 3D LUT on a whole photo for two grid sizes, each on one thread and on
 * all. Every pass splits the image into chunks of rows, and each chunk goes through planar blocks
 * that are loaded, looked up and stored back. The image is never reset, so a pass takes the
 * previous pass's output as its input.
 */
#include "algorithms/colorrows.h"
#include "presets/records/lutpreset.h"
#include "core/threadpool.h"
#include "benchreport.h"
#include "syntheticphoto.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <QImage>

#include <random>

// A 3D LUT applied to the 24 MP synthetic photograph in place by the row kernels of the
// CPU colour pass on the row workers, after one untimed warm-up run. Arguments: grid size, thread count (0 = all).
namespace {
const QImage &photo()
{
    static const QImage img = Bench::syntheticPhoto();
    return img;
}

LutPreset makeLut(int n)
{
    // The fixed seed gives the same table on every run, so results can be compared.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(0.0f, 1.0f);
    // Three floats per grid point: 107811 for n = 33 and 823875 for n = 65.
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
    // Taken once before the workers start: bits() may detach the image, which must not happen
    // while several threads write to it.
    uchar *bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    ColorRows::Lut rows;
    auto once = [&] {
        rows.prepare(lut); // once per render, as the colour workers do
        // Chunks cover separate rows and each call has its own planes, so the workers need no
        // lock; the prepared table is only shared for lookup.
        RowWorkers::run(height, RowChunk, [&](int first, int last) {
            ColorRows::Planes planes;
            for (int y = first; y < last; ++y) {
                uchar *row = bits + y * stride;
                for (int x0 = 0; x0 < width; x0 += ColorRows::Block) {
                    // The last block of a row may be shorter. If Block were 256, a 6000-pixel row
                    // would give 23 full blocks and one of 112.
                    const int n = std::min(ColorRows::Block, width - x0);
                    ColorRows::load(row + 3 * x0, planes, n);
                    ColorRows::lut(planes, rows, n);
                    ColorRows::store(planes, row + 3 * x0, n);
                }
            }
        });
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
