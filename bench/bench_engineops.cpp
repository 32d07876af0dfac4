#include "engine/engine.h"
#include "render/cpu/cpurenderer.h"
#include "syntheticphoto.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QRadialGradient>

#include <cstring>
#include <vector>

// The engine's whole-image operations on the 24 MP synthetic photograph.
// Argument of the threaded ones: thread count (0 = all). BM_Memcpy copies the
// same image in the same run, so the figures compare as ratios on a busy machine.
namespace {

const QImage &photo()
{
    static const QImage img = Bench::syntheticPhoto();
    return img;
}

int useThreads(const benchmark::State &state)
{
    const int threads = state.range(0) > 0 ? int(state.range(0)) : omp_get_num_procs();
    omp_set_num_threads(threads);
    return threads;
}

QImage softBrush(int side)
{
    QImage brush(side, side, QImage::Format_Grayscale8);
    brush.fill(0);
    QPainter painter(&brush);
    QRadialGradient g(QPointF(side / 2.0, side / 2.0), side / 2.0);
    g.setColorAt(0, Qt::white);
    g.setColorAt(0.5, Qt::white);
    g.setColorAt(1, Qt::black);
    painter.fillRect(brush.rect(), g);
    return brush;
}

// Brush strokes of radius 30 and about 120 pixels length over the photo.
RegionPreset stroke(int i, bool healing)
{
    RegionPreset r;
    const QPointF from(200 + (i * 977) % 5400, 200 + (i * 613) % 3400);
    r.path.moveTo(from);
    r.path.lineTo(from + QPointF(90, 70));
    r.pathCopy = r.path.translated(150, 40);
    r.updateStrokes();
    r.updateMask();
    if (healing) {
        r.heal = QImage(r.mask.size(), QImage::Format_RGB888);
        r.heal.fill(QColor(120, 110, 100));
    }
    return r;
}

// Opens the photo as the engine's document (written once as BMP).
Document *openPhoto()
{
    Engine *engine = Engine::instance();
    if (Document *doc = engine->currentDocument())
        return doc;
    const QString path = QDir::tempPath() + QStringLiteral("/bench_engineops.bmp");
    if (!photo().save(path, "BMP") || engine->open(path) != Engine::Opened)
        return nullptr;
    QFile::remove(path);
    return engine->currentDocument();
}

} // namespace

static void BM_Memcpy(benchmark::State &state)
{
    const QImage &src = photo();
    std::vector<uchar> dst(size_t(src.sizeInBytes()));
    for (auto _ : state) {
        std::memcpy(dst.data(), src.constBits(), dst.size());
        benchmark::DoNotOptimize(dst.data());
    }
    state.counters["MP/s"] = benchmark::Counter(Bench::megapixels(src), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 768 x 768 copy that the automatic corrections measure.
static void BM_AnalysisCopy(benchmark::State &state)
{
    useThreads(state);
    const QImage &src = photo();
    for (auto _ : state) {
        QImage copy = Engine::analysisCopy(src, QSize(768, 768));
        benchmark::DoNotOptimize(copy.constBits());
    }
    state.counters["MP/s"] = benchmark::Counter(Bench::megapixels(src), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AnalysisCopy)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// 50 spot-removal and 10 healing regions painted onto the full-size image.
static void BM_PaintRetouchRegions(benchmark::State &state)
{
    Preset p;
    for (int i = 0; i < 50; ++i)
        p.spotRemovalPreset.append(stroke(i, false));
    for (int i = 50; i < 60; ++i)
        p.healingBrushPreset.append(stroke(i, true));
    QImage image = photo().copy();
    for (auto _ : state) {
        Engine::paintRetouchRegions(&image, &p);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintRetouchRegions)->Unit(benchmark::kMillisecond)->UseRealTime();

// One dab of the colouring brush, 300 pixels wide.
static void BM_ApplyColorAtPoint(benchmark::State &state)
{
    useThreads(state);
    Document *doc = openPhoto();
    if (!doc) {
        state.SkipWithError("can't open the photo");
        return;
    }
    doc->transform = QTransform();
    doc->preset.coloringRegion.brushColor = rgb8{200, 80, 40};
    doc->preset.coloringRegion.dabImage = softBrush(300);
    Engine *engine = Engine::instance();
    engine->applyColorAtPoint(QPoint(3000, 2000)); // warm-up: the first dab unshares the image
    for (auto _ : state)
        engine->applyColorAtPoint(QPoint(3000, 2000));
}
BENCHMARK(BM_ApplyColorAtPoint)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Flattening a neutral edit state: one full CPU render through the view and the take-over.
static void BM_FlattenEdits(benchmark::State &state)
{
    useThreads(state);
    Document *doc = openPhoto();
    if (!doc) {
        state.SkipWithError("can't open the photo");
        return;
    }
    CpuRenderer view;
    view.resize(800, 600);
    Engine *engine = Engine::instance();
    engine->setCpuRenderer(&view);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine->flattenEdits());
    engine->setCpuRenderer(nullptr);
    state.counters["MP/s"] = benchmark::Counter(Bench::megapixels(photo()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FlattenEdits)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Engine::instance()->closeDocument();
    return 0;
}
