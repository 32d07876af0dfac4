// The tuning panel: the saturation histogram of a 24 MP photograph (1 thread and
// all threads, beside a memcpy of the same bytes) and a preset read when nothing
// changed, with the heap allocations it makes.
#include "algorithms/saturationhistogram.h"
#include "gui/tuning/debugwidget.h"
#include "syntheticphoto.h"

#include <QApplication>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <new>
#include <omp.h>

namespace {
std::atomic<long long> g_allocations{0};
}

void *operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

// Argument: OpenMP threads (0 = all).
static void BM_SaturationHistogram(benchmark::State &state)
{
    const QImage photo = Bench::syntheticPhoto();
    const int threads = state.range(0) > 0 ? int(state.range(0)) : omp_get_max_threads();
    const int previous = omp_get_max_threads();
    omp_set_num_threads(threads);
    benchmark::DoNotOptimize(saturationHistogram(photo)); // warm-up: the bucket table
    for (auto _ : state) {
        const SaturationCounts counts = saturationHistogram(photo);
        benchmark::DoNotOptimize(counts.data());
    }
    omp_set_num_threads(previous);
    state.counters["threads"] = threads;
    state.counters["MP/s"] =
        benchmark::Counter(Bench::megapixels(photo) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SaturationHistogram)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes copied once, as the yardstick of the machine's state.
static void BM_PhotoMemcpy(benchmark::State &state)
{
    const QImage photo = Bench::syntheticPhoto();
    QImage target(photo.size(), photo.format());
    for (auto _ : state) {
        std::memcpy(target.bits(), photo.constBits(), size_t(photo.sizeInBytes()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PhotoMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// A preset read with unchanged controls into a state that already holds the panel's values.
static void BM_ReadPresetUnchanged(benchmark::State &state)
{
    DebugWidget panel;
    Preset preset;
    panel.readPreset(preset);
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load(std::memory_order_relaxed);
        panel.readPreset(preset);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(preset.gpuSharpness);
    }
    state.counters["allocs/read"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_ReadPresetUnchanged)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
