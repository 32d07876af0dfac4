#include "engine/document.h"
#include "tools/sunrays.h"
#include "benchreport.h"
#include "syntheticphoto.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <QGuiApplication>
#include <QImage>

// The sun-ray layer and blend on the 24 MP synthetic photograph, after one untimed
// warm-up run, at 1 thread and on all: the full-size layer (what the full render,
// restoring and completing do), the blend of that layer into the photo, and one drag
// step (the fast layer of the photo fitted into 1024², cut and scaled to a view of
// 1600 x 1067). Argument: thread count (0 = all).
namespace {
const QImage &photo()
{
    static const QImage img = Bench::syntheticPhoto().convertToFormat(QImage::Format_RGB888);
    return img;
}

SunraysPreset rays()
{
    SunraysPreset p;
    p.amount = 60;
    p.pos = QPointF(0.7, 0.25);
    return p;
}

// The whole photo in a view of 1600 px width, a tool with a warm layer, and the
// memcpy time of the photo; threads from the benchmark's argument.
struct Setup {
    const QImage &img = photo();
    Document doc;
    Sunrays tool;
    SunraysPreset p = rays();
    double memcpySec = 0.0;

    Setup(benchmark::State &state, bool fast)
    {
        omp_set_num_threads(Bench::threadsOf(state.range(0)));
        const double s = 1600.0 / img.width();
        doc.preset.mainImg = img;
        doc.transform = QTransform::fromScale(s, s);
        doc.viewRect = QRectF(0, 0, img.width() * s, img.height() * s);
        doc.images[2] = QImage(doc.viewRect.size().toSize(), QImage::Format_RGB888);
        if (fast) {
            tool.setSourceImage(img);
            tool.fastMode = true;
        }
        tool.prepareRays(img, p, &doc, !fast);
        memcpySec = Bench::memcpySeconds(size_t(img.sizeInBytes()));
    }
};
}

static void BM_PrepareRaysFull(benchmark::State &state)
{
    Setup b(state, false);
    for (auto _ : state) {
        b.tool.prepareRays(b.img, b.p, &b.doc, true);
        benchmark::DoNotOptimize(b.doc.images[7].constBits());
    }
    Bench::report(state, b.img, b.memcpySec);
}
BENCHMARK(BM_PrepareRaysFull)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_BlendRays(benchmark::State &state)
{
    Setup b(state, false);
    QImage layer = b.doc.images[7];
    QImage target = b.img.copy();
    Sunrays::blendRays(target, layer, b.p);
    for (auto _ : state) {
        state.PauseTiming();
        target = b.img.copy();
        state.ResumeTiming();
        Sunrays::blendRays(target, layer, b.p);
        benchmark::DoNotOptimize(target.constBits());
    }
    Bench::report(state, b.img, b.memcpySec);
}
BENCHMARK(BM_BlendRays)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// One drag step: the fast layer and its cut at view size.
static void BM_DragStep(benchmark::State &state)
{
    Setup b(state, true);
    int step = 0;
    for (auto _ : state) {
        b.p.pos = QPointF(0.3 + 0.001 * (step++ % 100), 0.25);
        b.tool.prepareRays(b.img, b.p, &b.doc, false);
        benchmark::DoNotOptimize(b.doc.images[8].constBits());
    }
    Bench::report(state, b.img, b.memcpySec);
}
BENCHMARK(BM_DragStep)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    // The tool's timers want an application object.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
