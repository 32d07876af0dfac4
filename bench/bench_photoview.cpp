// Working on the photo in the main window, for the 24 MP synthetic photograph:
// the histogram's photo hand-over and its request-to-drawing time, the event
// filter's own cost per mouse move (with the heap allocations it makes), and a
// quarter turn of the photo with a neutral edit state. Each reports xMemcpy, the
// time over a memcpy of the photo's bytes in the same run.
#include "benchapp.h"
#include "benchreport.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/shell/histogramwidget.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/preferenceswidget.h"
#include "render/cpu/cpurenderer.h"
#include "syntheticphoto.h"

#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_allocations{0};

const QImage &photo()
{
    static const QImage img = Bench::syntheticPhoto();
    return img;
}

// The main window with the photo open on the CPU view; it lives until the process ends.
MainWindow *window()
{
    static MainWindow *w = nullptr;
    static QTemporaryDir dir;
    if (!w) {
        Engine::setUseGpu(false);
        AppPreferences::instance().useGpu = false;
        w = new MainWindow;
        w->resize(1400, 900);
        w->show();
        const QString path = dir.filePath(QStringLiteral("photo.bmp"));
        if (photo().save(path, "BMP"))
            w->openImageAction(path, true);
        Engine::instance()->waitRenderer();
    }
    return Engine::instance()->currentDocument() ? w : nullptr;
}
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

// The photo handed to the histogram: reduced to 512 pixels on the longer side.
static void BM_HistogramSetImage(benchmark::State &state)
{
    const double memcpySec = Bench::memcpySeconds(size_t(photo().sizeInBytes()));
    HistogramWidget panel;
    for (auto _ : state)
        panel.setImage(photo(), QImage());
    Bench::report(state, photo(), memcpySec);
}
BENCHMARK(BM_HistogramSetImage)->Unit(benchmark::kMillisecond)->UseRealTime();

// From a forced request to the drawing swapped in: render, count and draw.
static void BM_HistogramRequestToDraw(benchmark::State &state)
{
    const double memcpySec = Bench::memcpySeconds(size_t(photo().sizeInBytes()));
    HistogramWidget panel;
    panel.resize(328, 120);
    panel.setImage(photo(), QImage());
    Preset preset;
    preset.exposure.value = 20;
    preset.contrast.value = 15;
    panel.compute(preset, true);
    panel.finishComputation();
    for (auto _ : state) {
        panel.compute(preset, true);
        panel.finishComputation();
    }
    Bench::report(state, photo(), memcpySec);
}
BENCHMARK(BM_HistogramRequestToDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// The filter's own work for a mouse move over the view without a drag.
static void BM_EventFilterMouseMove(benchmark::State &state)
{
    MainWindow *w = window();
    if (!w) {
        state.SkipWithError("can't open the photo");
        return;
    }
    QWidget *view = w->activeView();
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 150), QPointF(400, 300), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    w->mouseHeld = false;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load(std::memory_order_relaxed);
        benchmark::DoNotOptimize(w->eventFilter(view, &move));
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs/move"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_EventFilterMouseMove)->Unit(benchmark::kNanosecond);

// Right-click > Rotate 90° right with a neutral edit state: bake, turn, refit, history entry.
static void BM_RotateQuarter(benchmark::State &state)
{
    MainWindow *w = window();
    if (!w) {
        state.SkipWithError("can't open the photo");
        return;
    }
    const double memcpySec = Bench::memcpySeconds(size_t(photo().sizeInBytes()));
    for (auto _ : state) {
        w->rotatePhotoAndFit(90);
        Engine::instance()->waitRenderer();
    }
    Bench::report(state, photo(), memcpySec);
}
BENCHMARK(BM_RotateQuarter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

int main(int argc, char **argv)
{
    QTemporaryDir settings;
    return Bench::runWithApplication(argc, argv, settings.path());
}
