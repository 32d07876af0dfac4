#include "presets/preset.h"
#include "render/cpu/fxpool.h"
#include "syntheticphoto.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QThread>

#include <cmath>
#include <random>

// The CPU colour pass over the 24 MP synthetic photograph with a typical edit:
// exposure, contrast, saturation, vibrance, hue bands, curves, vignetting and a
// 33-point LUT. Argument: worker count (0 = one per core).
namespace {
const QImage &photo()
{
    static const QImage img = Bench::syntheticPhoto();
    return img;
}

Preset typicalPreset()
{
    Preset p;
    p.exposure.value = 35;
    for (int i = 0; i < 256; ++i)
        p.exposure.table[i] = int(30.0 * std::sin(M_PI * i / 255.0));
    p.contrast.value = 25;
    p.saturation.value = 15;
    p.vibrance.value = 30;
    const int centres[8] = {0, 30, 60, 120, 180, 240, 280, 320};
    for (int i = 0; i < 8; ++i) {
        p.hsl[i].centre = centres[i];
        p.hsl[i].range = 30;
        p.hsl[i].smooth = 10;
    }
    p.hsl[1].saturation = 20;
    p.hsl[5].hue = -10;
    p.hsl[5].lightness = -15;
    p.curvePreset.rgb = {QPointF(0, 0), QPointF(0.25, 0.2), QPointF(0.75, 0.8), QPointF(1, 1)};
    p.curvePreset.b = {QPointF(0, 0.03), QPointF(1, 0.97)};
    p.vignettingPreset.amount = -30;
    p.vignettingPreset.vignettingH = 0.6f;
    p.vignettingPreset.vignettingS = 0.4f;
    p.vignettingPreset.vThreshold = 0.4f;
    p.vignettingPreset.aspect = 1.5f;

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(0.0f, 1.0f);
    const int n = 33;
    std::vector<float> table(size_t(n) * n * n * 3);
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r) {
                float *e = table.data() + LutPreset::entryIndex(n, r, g, b);
                e[0] = std::clamp(r / float(n - 1) + (dist(rng) - 0.5f) * 0.05f, 0.0f, 1.0f);
                e[1] = std::clamp(g / float(n - 1) + (dist(rng) - 0.5f) * 0.05f, 0.0f, 1.0f);
                e[2] = std::clamp(b / float(n - 1) + (dist(rng) - 0.5f) * 0.05f, 0.0f, 1.0f);
            }
    p.lutPreset.setTable(n, std::move(table));
    p.lutPreset.opacity = 70;
    return p;
}
}

// Renders the photograph with preset on a pool of state.range(0) workers.
static void runPass(benchmark::State &state, const Preset &preset)
{
    const int workers = state.range(0) > 0 ? int(state.range(0)) : QThread::idealThreadCount();
    FxPool pool(workers);
    QImage out;
    pool.render(photo(), out, preset);  // the photograph and the destination made before timing
    for (auto _ : state) {
        pool.render(photo(), out, preset);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.counters["threads"] = workers;
    state.counters["MP/s"] =
        benchmark::Counter(Bench::megapixels(photo()) * state.iterations(), benchmark::Counter::kIsRate);
}

static void BM_FxThreadTypical(benchmark::State &state)
{
    runPass(state, typicalPreset());
}
BENCHMARK(BM_FxThreadTypical)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// An untouched edit: the cost of the pass itself.
static void BM_FxThreadNeutral(benchmark::State &state)
{
    runPass(state, Preset());
}
BENCHMARK(BM_FxThreadNeutral)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
