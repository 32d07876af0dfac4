// One 1920 x 1080 frame of the GL view with a typical colour edit, and with that
// edit plus retouching (10 brush regions, 3 gradients, 30 spots), against the
// CPU renderer's render of the same size and state (all threads); and the GL
// view's frame with the typical edit and a lens correction (its pass kept
// between frames). Run
// under xvfb-run with QT_QPA_PLATFORM=xcb; the GL view is forced on the
// software rasteriser through its test switch. The CPU column is the process's
// CPU time (the rasteriser's and the row workers' threads included), a figure
// that holds better than wall time on a loaded machine.
#include "../tests/gl/fakeviewhost.h"
#include "../tests/gl/tunedstate.h"
#include "../tests/render/renderfixture.h"
#include "benchapp.h"
#include "benchreport.h"
#include "renderworkers.h"
#include "syntheticphoto.h"

#include "engine/engine.h"
#include "presets/preset.h"
#include "render/cpu/cpurendererthread.h"
#include "render/cpu/fxthread.h"
#include "render/gl/glwidget.h"
#include "render/gl/gpublacklist.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWindow>


#include <memory>
#include <vector>

namespace {
const QSize FrameSize(1920, 1080);

const QImage &frame()
{
    static const QImage img = Bench::syntheticPhoto().scaled(FrameSize, Qt::IgnoreAspectRatio,
                                                             Qt::SmoothTransformation);
    return img;
}

Preset typicalPreset()
{
    Preset p = TunedState::tunedPreset(QStringLiteral(TESSALY_BENCH_DATA));
    TunedState::typicalEdit(p);
    p.updateTables();
    return p;
}

Preset lensPreset()
{
    Preset p = typicalPreset();
    p.geometryPreset.distortion = 40;
    return p;
}

Preset retouchedPreset()
{
    Preset p = typicalPreset();
    for (int i = 0; i < 10; ++i) {
        RegionPreset r = RenderFixture::brushRegion(QPointF(100 + 170 * i, 200), QPointF(180 + 170 * i, 700), 60);
        r.temp = p.temp;
        r.exposure = p.exposure;
        for (int k = 0; k < PartExpPreset::RangeCount; ++k)
            r.partExp[k] = p.partExp[k];
        r.exposure.value = 20 + 3 * i;
        r.saturation.value = -20;
        r.contrast.value = 15;
        p.spotAdjustmentPreset.append(r);
    }
    for (int i = 0; i < 3; ++i) {
        RegionPreset r = p.spotAdjustmentPreset.first();
        r.mask = QImage();
        r.exposure.value = i % 2 ? 30 : -30;
        r.temp.value = 20;
        r.startPoint = QPointF(0, 100 + 200 * i);
        r.finishPoint = QPointF(0, 500 + 200 * i);
        r.ellipse = QRectF(500 + 300 * i, 200, 600, 500);
        (i == 2 ? p.radialPreset : p.graduatedPreset).append(r);
    }
    for (int i = 0; i < 30; ++i) {
        const QPointF at(100 + (i % 10) * 180, 150 + (i / 10) * 350);
        p.spotRemovalPreset.append(RenderFixture::brushRegion(at, at + QPointF(1, 1), 20, QPointF(60, 40)));
    }
    p.updateTables();
    return p;
}

void BM_GlViewFrame(benchmark::State &state, Preset (*edit)())
{
    qputenv(GpuAcceptance::ForceSwitch, "1");
    FakeViewHost host;
    host.imageSize = FrameSize;
    host.state = edit();
    GLWidget view;
    view.setHost(&host);
    view.resize(FrameSize);
    view.show();
    QElapsedTimer wait;
    wait.start();
    while (!(view.windowHandle() && view.windowHandle()->isExposed()) && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    view.grabFramebuffer();
    if (!view.isGpuSupported()) {
        state.SkipWithError("no OpenGL view (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
        return;
    }
    view.setImage(frame());
    auto once = [&] {
        view.requestRender();
        const QImage shown = view.grabFramebuffer();
        benchmark::DoNotOptimize(shown.constBits());
    };
    once();
    const double memcpySec = Bench::memcpySeconds(size_t(frame().sizeInBytes()));
    for (auto _ : state)
        once();
    Bench::report(state, frame(), memcpySec);
}

void BM_CpuViewFrame(benchmark::State &state, Preset (*edit)())
{
    const int threads = Bench::threadsOf(0);
    const QImage &src = frame();
    const Preset preset = edit();
    const bool stamps = !preset.spotRemovalPreset.isEmpty();
    Bench::RenderWorkers workers(threads);
    CpuRendererThread &thread = workers.renderer;
    QImage images[10];
    images[0] = src;
    QImage output(src.size(), QImage::Format_RGB888);
    auto once = [&] {
        Preset p = preset;
        p.renderImg = src.copy();
        p.mainImg = src;
        // The CPU view shows the stamps painted into its working image.
        if (stamps)
            Engine::paintRetouchRegions(&p.renderImg, &p);
        thread.setParams(images, &p, QTransform(), &output, src.width(), src.height(), false,
                         QRectF(0, 0, src.width(), src.height()));
        thread.start();
        thread.wait();
        benchmark::DoNotOptimize(output.constBits());
    };
    once();
    const double memcpySec = Bench::memcpySeconds(size_t(src.sizeInBytes()));
    for (auto _ : state)
        once();
    state.counters["threads"] = threads;
    Bench::report(state, src, memcpySec);
}
} // namespace

BENCHMARK_CAPTURE(BM_GlViewFrame, typical, typicalPreset)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(2.0);
BENCHMARK_CAPTURE(BM_CpuViewFrame, typical, typicalPreset)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(2.0);
BENCHMARK_CAPTURE(BM_GlViewFrame, lens, lensPreset)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(2.0);
BENCHMARK_CAPTURE(BM_GlViewFrame, retouched, retouchedPreset)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(2.0);
BENCHMARK_CAPTURE(BM_CpuViewFrame, retouched, retouchedPreset)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(2.0);

int main(int argc, char **argv)
{
    QTemporaryDir settings;
    return Bench::runWithApplication(argc, argv, settings.path());
}
