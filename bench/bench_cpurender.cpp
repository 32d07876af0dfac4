#include "render/cpu/cpurendererthread.h"
#include "render/cpu/fxthread.h"
#include "presets/preset.h"
#include "benchreport.h"
#include "renderworkers.h"
#include "syntheticphoto.h"
#include "algorithms/blur.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <QImage>
#include <QTransform>

#include <chrono>
#include <memory>
#include <vector>

// A full-size render of the 24 MP synthetic photograph with a representative edit:
// tone and colour, three brush regions, a graduated and a radial filter, vignetting
// and toning; then the colour pass alone and the region passes alone. Argument:
// thread count (0 = all), used for the colour workers, the region workers and the
// OpenMP passes alike. One untimed render warms caches and buffers first. Last, the
// sharpness magnifier's render of a 175 x 175 part of the photo. faults/render: minor
// page faults of a warm render (fresh memory touched the first time among them).
// memcpy_ms: the median of single-threaded copies of the photo's bytes into a kept
// buffer, one after each timed render (outside its time); xMemcpy: render over memcpy.
namespace {
const QImage &photo()
{
    static const QImage img = Bench::syntheticPhoto();
    return img;
}

RegionPreset brush(const QPointF &from, const QPointF &to)
{
    RegionPreset r;
    r.brushPreset.size = 120;
    r.path.moveTo(from);
    r.path.lineTo(to);
    r.updateStrokes();
    r.updateMask();
    return r;
}

Preset representativePreset()
{
    Preset p;
    p.exposure.value = 15;
    p.contrast.value = 20;
    p.saturation.value = 15;
    p.vibrance.value = 20;
    p.temp.value = -10;
    p.clarityPreset.value = 25;
    p.unsharpMask.amount = 60;

    RegionPreset a = brush(QPointF(800, 900), QPointF(2600, 1300));
    a.exposure.value = 30;
    RegionPreset b = brush(QPointF(3000, 2500), QPointF(4800, 3200));
    b.saturation.value = -40;
    b.contrast.value = 20;
    RegionPreset c = brush(QPointF(1200, 3000), QPointF(1800, 3600));
    c.temp.value = 30;
    c.tonePreset.opacity = 30;
    p.spotAdjustmentPreset = {a, b, c};

    RegionPreset g;
    g.startPoint = QPointF(3000, 0);
    g.finishPoint = QPointF(3000, 1800);
    g.exposure.value = -30;
    p.graduatedPreset = {g};

    RegionPreset r;
    r.ellipse = QRectF(1500, 1000, 3000, 2000);
    r.exposure.value = -20;
    p.radialPreset = {r};

    p.vignettingPreset.amount = -40;
    p.tonePreset.opacity = 25;
    p.tonePreset.color = rgb8{230, 200, 150};
    p.updateTables();
    return p;
}


enum class Part { Full, Color, Regions, Finish, BrushBlur };

// Renders the representative edit with the passes of part switched on.
void renderBench(benchmark::State &state, Part part)
{
    const int threads = Bench::threadsOf(state.range(0));
    omp_set_num_threads(threads);
    const QImage &src = photo();
    Preset preset = representativePreset();
    if (part == Part::Color)
        preset.clarityPreset.value = 0; // its blur is timed by bench_blur
    if (part == Part::BrushBlur) {
        RegionPreset &a = preset.spotAdjustmentPreset[0];
        a.blur.value = 20;
        a.unsharpMask.amount = 60;
    }
    if (part == Part::Finish) {
        preset.autoImprove.hdrValue = 40;
        preset.blur.value = 20;
        preset.blur.blend = 50;
    }

    Bench::RenderWorkers workers(threads);
    CpuRendererThread &thread = workers.renderer;
    if (part == Part::Color)
        thread.setPasses(false, false, false, false, false, false, false, false, false, true, false);
    else if (part == Part::Regions || part == Part::BrushBlur)
        thread.setPasses(false, false, true, true, true, false, false, false, false, false, false);
    QImage images[10];
    images[0] = src;
    if (part == Part::Color)
        blur(src, images[3], preset.unsharpMask.radius); // the unsharp source, made once
    QImage output(src.size(), QImage::Format_RGB888);

    auto once = [&] {
        Preset p = preset;
        p.renderImg = src; // shared, as the view hands it over: the passes that write copy it
        p.mainImg = src;
        thread.setParams(images, &p, QTransform(), part == Part::Regions || part == Part::BrushBlur ? nullptr : &output, src.width(),
                         src.height(), true, QRectF(0, 0, src.width(), src.height()));
        thread.start();
        thread.wait();
        benchmark::DoNotOptimize(output.constBits());
    };
    once();
    Bench::CopyReference copy(size_t(src.sizeInBytes()), src.constBits());
    const long faults = Bench::minorFaults();
    for (auto _ : state) {
        once();
        state.PauseTiming();
        copy.sample();
        state.ResumeTiming();
    }
    state.counters["faults/render"] = double(Bench::minorFaults() - faults) / double(state.iterations());
    state.counters["threads"] = threads;
    Bench::report(state, src, copy.seconds());
}

// The full render at one thread and at every thread, in turns in the same run: scaling is
// the one-thread time over the all-threads time; the iteration time is the all-threads render.
void scalingBench(benchmark::State &state)
{
    const QImage &src = photo();
    const Preset preset = representativePreset();
    const int all = Bench::threadsOf(0);
    Bench::RenderWorkers one(1), every(all);
    QImage images[2][10];
    images[0][0] = images[1][0] = src;
    QImage output[2] = {QImage(src.size(), QImage::Format_RGB888), QImage(src.size(), QImage::Format_RGB888)};
    auto once = [&](int which) {
        omp_set_num_threads(which == 0 ? 1 : all);
        CpuRendererThread &thread = which == 0 ? one.renderer : every.renderer;
        Preset p = preset;
        p.renderImg = src;
        p.mainImg = src;
        const auto start = std::chrono::steady_clock::now();
        thread.setParams(images[which], &p, QTransform(), &output[which], src.width(), src.height(), true,
                         QRectF(0, 0, src.width(), src.height()));
        thread.start();
        thread.wait();
        benchmark::DoNotOptimize(output[which].constBits());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    once(0);
    once(1);
    Bench::CopyReference copy(size_t(src.sizeInBytes()), src.constBits());
    double single = 0, parallel = 0;
    for (auto _ : state) {
        single += once(0);
        const double t = once(1);
        parallel += t;
        state.SetIterationTime(t);
        copy.sample();
    }
    const double memcpySec = copy.seconds();
    if (output[0] != output[1])
        state.SkipWithError("the renders at one and at every thread differ");
    state.counters["threads"] = all;
    state.counters["scaling"] = single / parallel;
    state.counters["xMemcpy"] = parallel / double(state.iterations()) / memcpySec;
    state.counters["memcpy_ms"] = memcpySec * 1e3;
}
}

static void BM_CpuRenderFull(benchmark::State &state) { renderBench(state, Part::Full); }
BENCHMARK(BM_CpuRenderFull)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->MeasureProcessCPUTime()->MinTime(2.0);

BENCHMARK(scalingBench)->Name("BM_CpuRenderScaling")->Unit(benchmark::kMillisecond)->UseManualTime()
    ->MinTime(4.0);

// The typical edit with the auto HDR and a half-blended whole-image blur after the colour pass.
static void BM_CpuRenderFinish(benchmark::State &state) { renderBench(state, Part::Finish); }
BENCHMARK(BM_CpuRenderFinish)->Arg(0)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->MeasureProcessCPUTime()->MinTime(2.0);

// The region passes with the first brush region blurred and sharpened: its copy, blurs and
// mask each render.
static void BM_RegionPassBrushBlur(benchmark::State &state) { renderBench(state, Part::BrushBlur); }
BENCHMARK(BM_RegionPassBrushBlur)->Arg(1)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->MeasureProcessCPUTime()->MinTime(2.0);

static void BM_ColorPass(benchmark::State &state) { renderBench(state, Part::Color); }
BENCHMARK(BM_ColorPass)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->MeasureProcessCPUTime()->MinTime(2.0);

static void BM_RegionPass(benchmark::State &state) { renderBench(state, Part::Regions); }
BENCHMARK(BM_RegionPass)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->MeasureProcessCPUTime()->MinTime(2.0);

// The sharpness magnifier: one 175 x 175 region of the photo rendered with the edit, as
// the magnifier does on every change (its own renderer and colour workers, warm).
static void BM_MagnifierRegion(benchmark::State &state)
{
    const QImage &src = photo();
    const QRect region(3000, 2000, 175, 175);
    Preset preset = representativePreset();
    preset.unsharpMask.amount = 100;
    const int threads = Bench::threadsOf(0);
    Bench::RenderWorkers workers(threads);
    CpuRendererThread &thread = workers.renderer;
    QImage images[10];
    images[0] = src;
    auto once = [&] {
        Preset p = preset;
        p.renderImg = src.copy(region);
        p.vignettingPreset.updateArea(QRectF(region), QTransform(), src.size());
        QImage out(region.size(), QImage::Format_RGB888);
        thread.setParams(images, &p, QTransform::fromTranslate(-region.left(), -region.top()), &out, src.width(),
                         src.height(), false, QRectF(region));
        thread.start();
        thread.wait();
        benchmark::DoNotOptimize(out.constBits());
    };
    once();
    for (auto _ : state)
        once();
}
BENCHMARK(BM_MagnifierRegion)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
