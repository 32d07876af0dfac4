#include "algorithms/autocorrection.h"
#include "algorithms/blur.h"
#include "algorithms/correctionpasses.h"
#include "benchreport.h"
#include "engine/engine.h"
#include "presets/preset.h"
#include "syntheticphoto.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <QPainter>
#include <QRadialGradient>

// The automatic corrections as one click runs them: on a 768 x 768 copy of the 24 MP
// synthetic photograph. Argument: threads (0 = every processor). xMemcpy compares with
// a memcpy of the 768 x 768 copy in the same run.
namespace {

const QImage &workingCopy()
{
    static const QImage img = Engine::analysisCopy(Bench::syntheticPhoto(), QSize(768, 768));
    return img;
}

// A document Preset with exposure tables, so the exposure and HDR passes move pixels.
Preset tunedPreset()
{
    Preset p;
    p.exposure.tableUp.resize(256);
    p.exposure.tableDown.resize(256);
    for (int i = 0; i < 256; ++i) {
        const float x = float(i) / 255.0f;
        p.exposure.tableUp[i] = 4.0f * x * (1.0f - x);
        p.exposure.tableDown[i] = 0.5f + 0.5f * x * (1.0f - x);
    }
    for (PartExpPreset &r : p.partExp) {
        r.level = 50;
        r.sat = 50;
        r.amp = 5;
    }
    return p;
}

void useThreads(benchmark::State &state)
{
    const int threads = Bench::threadsOf(state.range(0));
    omp_set_num_threads(threads);
    state.counters["threads"] = threads;
}

// f(image, preset) on a fresh copy of the working image and the tuned Preset each time.
template <class F>
void runOnCopies(benchmark::State &state, F f)
{
    useThreads(state);
    const QImage &source = workingCopy();
    const Preset base = tunedPreset();
    const double memcpySec = Bench::memcpySeconds(size_t(source.sizeInBytes()));
    for (auto _ : state) {
        QImage image = source.copy();
        Preset p = base;
        f(image, p);
        benchmark::DoNotOptimize(image.constBits());
    }
    Bench::report(state, source, memcpySec);
}

} // namespace

// Tone ranges, exposure, contrast and white balance, then the curves.
static void BM_LightStepsAndCurves(benchmark::State &state)
{
    runOnCopies(state, [](QImage &image, Preset &p) {
        autoToneRanges(image, p);
        autoExposure(image, p);
        autoContrast(image, p);
        autoWhiteBalance(image, p);
        computeAutoCurves(image, p.curvePreset);
    });
}
BENCHMARK(BM_LightStepsAndCurves)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The auto-improve sequence: curves, blur 20 and the five estimators.
static void BM_EstimatorSequence(benchmark::State &state)
{
    runOnCopies(state, [](QImage &image, Preset &p) {
        computeAutoCurves(image, p.autoImprove.curveValue);
        blur(image, image, 20.0f);
        computeAutoHdr(image, p);
        computeAutoExposure(image, p);
        computeAutoContrast(image, p);
        computeAutoVibrance(image, p);
        benchmark::DoNotOptimize(computeAutoSky(image, p).constBits());
    });
}
BENCHMARK(BM_EstimatorSequence)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// One recolouring dab of a 400 x 400 soft brush in the middle of the photograph.
static void BM_RecolourDab(benchmark::State &state)
{
    useThreads(state);
    static QImage image = Bench::syntheticPhoto();
    QImage mask(400, 400, QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        QRadialGradient g(QPointF(200, 200), 200);
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, Qt::black);
        painter.fillRect(mask.rect(), g);
    }
    const QRect window(2800, 1800, 400, 400);
    const double memcpySec = Bench::memcpySeconds(size_t(400 * 400 * 3));
    recolorWindow(image, mask, QColor(40, 120, 220), window, 0, 0); // unshares the image first
    for (auto _ : state) {
        recolorWindow(image, mask, QColor(40, 120, 220), window, 0, 0);
        benchmark::DoNotOptimize(image.constBits());
    }
    Bench::report(state, mask, memcpySec);
}
BENCHMARK(BM_RecolourDab)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
