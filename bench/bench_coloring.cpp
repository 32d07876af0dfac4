#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/retouch/coloringwidget.h"
#include "gui/widgets/spinbox.h"
#include "render/cpu/cpurenderer.h"
#include "syntheticphoto.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstring>
#include <vector>

// The colouring tool on the 24 MP synthetic photograph: the palette of the photo and a
// drag of 50 dabs of radius 175 with the view refresh. BM_Memcpy copies the same image
// in the same run, so the figures compare as ratios on a busy machine.
namespace {

const QImage &photo()
{
    static const QImage img = Bench::syntheticPhoto();
    return img;
}

Document *openPhoto()
{
    Engine *engine = Engine::instance();
    if (Document *doc = engine->currentDocument())
        return doc;
    const QString path = QDir::tempPath() + QStringLiteral("/bench_coloring.bmp");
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
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: thread count (0 = all).
static void BM_BuildPalette(benchmark::State &state)
{
    omp_set_num_threads(state.range(0) > 0 ? int(state.range(0)) : omp_get_num_procs());
    const QImage &src = photo();
    for (auto _ : state)
        benchmark::DoNotOptimize(ColoringWidget::paletteColors(src));
}
BENCHMARK(BM_BuildPalette)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// 50 dabs of radius 175 along a line, each drawn into the view and shown; time per dab.
static void BM_ColoringDrag(benchmark::State &state)
{
    omp_set_num_threads(omp_get_num_procs());
    Document *doc = openPhoto();
    if (!doc) {
        state.SkipWithError("can't open the photo");
        return;
    }
    CpuRenderer view;
    view.resize(1280, 800);
    Engine *engine = Engine::instance();
    engine->setCpuRenderer(&view);
    engine->fitInView();
    ColoringWidget panel;
    panel.loadDocumentState();
    panel.form().sizeSpinBox->setValue(35.0); // radius 175 on 6000 x 4000
    if (int(doc->preset.coloringRegion.brushPreset.size) != 175) {
        state.SkipWithError("unexpected brush radius");
        return;
    }
    engine->applyColorAtPoint(QPoint(300, 300)); // the first dab unshares the image
    for (auto _ : state)
        for (int i = 0; i < 50; ++i)
            engine->applyColorAtPoint(QPoint(200 + i * 16, 300 + i * 6));
    state.counters["s/dab"] = benchmark::Counter(50, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    engine->setCpuRenderer(nullptr);
}
BENCHMARK(BM_ColoringDrag)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Engine::instance()->closeDocument();
    return 0;
}
