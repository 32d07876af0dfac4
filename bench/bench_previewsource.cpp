// Preview-source preparation of the effect and RAW-profile loaders for a 24 MP
// document: the engine's whole refresh (abort and wait, preset copies, the
// reduced RGB888 source), beside Qt's smooth scaling of the same steps and a
// memcpy of the photograph. Arguments: thread count (0 = all).
#include "engine/engine.h"
#include "imagefiles/imagereader.h"
#include "engine/loaders/previewloader.h"
#include "benchapp.h"
#include "idleview.h"
#include "syntheticphoto.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstring>

namespace {
// Created at the first call and removed with its contents at process exit. It holds the photo
// file, and main also passes its path to the application set-up.
QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}


// A loader whose run takes the source and does nothing else.
class IdleLoader : public PreviewLoader
{
protected:
    void run() override {}
};

// The engine gets the addresses of these loaders and of their abort flags, so they have to live as
// long as they are registered; main takes them out again.
IdleLoader g_effects, g_raw;

const QImage &photo()
{
    static const QImage img = Bench::syntheticPhoto();
    return img;
}
Bench::IdleView g_view;

// Saves the photo and opens it through the engine once per process. The static result is kept, so
// the second benchmark reuses the open document, and a failure is also returned to every later
// caller without another try.
bool openPhoto()
{
    static const bool opened = [] {
        const QString path = tempDir().filePath(QStringLiteral("photo24mp.png"));
        if (!photo().save(path, "PNG", 100))
            return false;
        Engine *engine = Engine::instance();
        Engine::setUseGpu(false);
        engine->setCpuRenderer(&g_view);
        engine->setLoader(Engine::LoaderSlot::Effects, &g_effects, &g_effects.abort);
        engine->setLoader(Engine::LoaderSlot::RawPresets, &g_raw, &g_raw.abort);
        return engine->open(path) == Engine::Opened;
    }();
    return opened;
}

// Sets OpenMP's thread count and returns it for the counter. An argument of 0 becomes the number
// of processors, while 8 stays 8 even on a machine with fewer. The setting outlasts the benchmark,
// so each benchmark with a thread argument calls this before its loop.
int threadsOf(const benchmark::State &state)
{
    const int threads = state.range(0) > 0 ? int(state.range(0)) : omp_get_num_procs();
    omp_set_num_threads(threads);
    return threads;
}

void counters(benchmark::State &state, int threads)
{
    state.counters["threads"] = threads;
    // The rate counts pixels of the full photograph, not of the small result, which makes the
    // refreshes, Qt's scaling and the memcpy comparable. Ten passes over 24 MP in 0.5 s give 480
    // MP/s.
    state.counters["MP/s"] = benchmark::Counter(Bench::megapixels(photo()) * state.iterations(),
                                                benchmark::Counter::kIsRate);
}
} // namespace

static void BM_EffectPreviewSource(benchmark::State &state)
{
    // Opening happens before the timed loop, so saving and decoding the file are not measured.
    if (!openPhoto()) {
        state.SkipWithError("the photo did not open");
        return;
    }
    const int threads = threadsOf(state);
    for (auto _ : state) {
        Engine::instance()->refreshEffectPreviews();
        // The loader has to be finished before its images are read and before the next pass
        // refreshes it again; the wait is therefore part of the measured time.
        g_effects.wait();
        benchmark::DoNotOptimize(g_effects.images[2].constBits());
    }
    counters(state, threads);
}
BENCHMARK(BM_EffectPreviewSource)->ArgNames({"threads"})->Arg(1)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_RawPreviewSource(benchmark::State &state)
{
    if (!openPhoto()) {
        state.SkipWithError("the photo did not open");
        return;
    }
    const int threads = threadsOf(state);
    for (auto _ : state) {
        Engine::instance()->refreshRawPresetPreviews();
        // As with the effects, the wait ends this pass's run before images[2] is read.
        g_raw.wait();
        benchmark::DoNotOptimize(g_raw.images[2].constBits());
    }
    counters(state, threads);
}
BENCHMARK(BM_RawPreviewSource)->ArgNames({"threads"})->Arg(1)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Qt's smooth scaling of the effect source's two steps (single-threaded), for comparison.
static void BM_QtSmoothEffectSource(benchmark::State &state)
{
    for (auto _ : state) {
        // The first step keeps the proportions and the second forces exactly 135 x 90. A 3:2 photo
        // becomes 270 x 180 and is then halved; a 4:3 photo would become 240 x 180 and be squeezed
        // in width.
        QImage half = photo().scaled(QSize(270, 180), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_RGB888);
        QImage out = half.scaled(QSize(135, 90), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGB888);
        benchmark::DoNotOptimize(out.constBits());
    }
    counters(state, 1);
}
BENCHMARK(BM_QtSmoothEffectSource)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_Memcpy24MP(benchmark::State &state)
{
    // Allocated once outside the loop, so the passes time the copy and not the allocation. Even at
    // 4 bytes per pixel, 24 MP is about 96 million bytes, which fits the int size.
    QByteArray target(int(photo().sizeInBytes()), Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(target.data(), photo().constBits(), size_t(photo().sizeInBytes()));
        benchmark::DoNotOptimize(target.data());
    }
    counters(state, 1);
}
BENCHMARK(BM_Memcpy24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    const int result = Bench::runWithApplication(argc, argv, tempDir().path());
    // The loaders and the view are globals, destroyed after main returns. Clearing the pointers
    // first keeps the engine from holding addresses of destroyed objects.
    Engine::instance()->setLoader(Engine::LoaderSlot::Effects, nullptr);
    Engine::instance()->setLoader(Engine::LoaderSlot::RawPresets, nullptr);
    Engine::instance()->setCpuRenderer(nullptr);
    return result;
}
