// One 1920 x 1080 frame of the GL view with a typical colour edit, against the
// CPU renderer's colour render of the same size and state (all threads). Run
// under xvfb-run with QT_QPA_PLATFORM=xcb; the GL view is forced on the
// software rasteriser through its test switch.
#include "../tests/gl/fakeviewhost.h"
#include "../tests/gl/tunedstate.h"
#include "benchapp.h"
#include "benchreport.h"
#include "syntheticphoto.h"

#include "cpurendererthread.h"
#include "fxthread.h"
#include "glwidget.h"
#include "gpu/gpublacklist.h"
#include "presets/preset.h"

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

void BM_GlViewFrame(benchmark::State &state)
{
    qputenv(GpuAcceptance::ForceSwitch, "1");
    FakeViewHost host;
    host.imageSize = FrameSize;
    host.state = typicalPreset();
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

void BM_CpuViewFrame(benchmark::State &state)
{
    const int threads = Bench::threadsOf(0);
    const QImage &src = frame();
    const Preset preset = typicalPreset();
    std::vector<std::unique_ptr<FxThread>> workers;
    QVector<FxThread *> list;
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back(new FxThread);
        list.append(workers.back().get());
    }
    CpuRendererThread thread(nullptr, threads);
    thread.setColorWorkers(list);
    QImage images[10];
    images[0] = src;
    QImage output(src.size(), QImage::Format_RGB888);
    auto once = [&] {
        Preset p = preset;
        p.renderImg = src.copy();
        p.mainImg = src;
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

BENCHMARK(BM_GlViewFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CpuViewFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int main(int argc, char **argv)
{
    QTemporaryDir settings;
    return Bench::runWithApplication(argc, argv, settings.path());
}
