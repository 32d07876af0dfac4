// The effect library loader on a 24 MP document: the engine prepares the
// preview source, then the loader renders one preview per shipped effect.
// Reported: milliseconds from the loader's start to its first preview
// (first_ms), then milliseconds per further preview (per_effect_ms), with a
// memcpy of the photograph for scale. Argument: processors the loader sizes
// its workers by (0 = this machine's).
#include "engine/loaders/effectsloader.h"
#include "engine/engine.h"
#include "benchapp.h"
#include "idleview.h"
#include "benchreport.h"
#include "syntheticphoto.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstring>
#include <mutex>

namespace {
// Made on the first call and deleted with its contents when the statics are destroyed at exit.
// main() asks for its path before the run starts, so it exists before a benchmark needs it.
QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The engine gets this object's address in openPhoto(). main() replaces it with null before
// returning, so the engine isn't left pointing at a destroyed static.
Bench::IdleView g_view;

const QImage &photo()
{
    static const QImage img = Bench::syntheticPhoto();
    return img;
}

bool openPhoto()
{
    // The work runs once and its outcome, a failure included, is kept, so the runs for 2, 8 and 0
    // processors share one open document.
    static const bool opened = [] {
        const QString path = tempDir().filePath(QStringLiteral("photo24mp.png"));
        // For PNG, Qt takes quality 100 as the least compression: the file grows, but the pixels
        // stay exact.
        if (!photo().save(path, "PNG", 100))
            return false;
        Engine *engine = Engine::instance();
        Engine::setUseGpu(false);
        engine->setCpuRenderer(&g_view);
        return engine->open(path) == Engine::Opened;
    }();
    return opened;
}
} // namespace

static void BM_EffectsLoader24MP(benchmark::State &state)
{
    if (!openPhoto()) {
        state.SkipWithError("the photo did not open");
        return;
    }
    Engine *engine = Engine::instance();
    EffectsLoader *loader = engine->effectsLoader;
    loader->processors = int(state.range(0));
    QElapsedTimer clock;
    std::mutex lock;
    qint64 started = 0;
    QVector<qint64> loaded;
    // A functor connected without a context object runs in the thread that emits the signal, not
    // in this one, hence the lock around started and loaded.
    auto onStart = QObject::connect(loader, &QThread::started, [&] {
        std::lock_guard<std::mutex> g(lock);
        started = clock.nsecsElapsed();
    });
    auto onEffect = QObject::connect(loader, &EffectsLoader::effectLoaded, [&] {
        std::lock_guard<std::mutex> g(lock);
        loaded << clock.nsecsElapsed();
    });
    double first = 0, perEffect = 0;
    int effects = 0;
    for (auto _ : state) {
        loaded.clear();
        // Started before the refresh because both handlers read it. Its zero point cancels out, as
        // only differences between readings are used.
        clock.start();
        engine->refreshEffectPreviews();
        // Blocks until the loader's thread has ended, so the list is read below without the lock.
        loader->wait();
        if (loaded.size() < 2) {
            state.SkipWithError("fewer than two effects were built");
            break;
        }
        first += (loaded.first() - started) / 1e6;
        // The gaps between effects number one less than the effects, which is why two are required
        // above. With a start at 10 ms and effects at 50, 60 and 70 ms, first grows by 40 and
        // perEffect by (70 - 50) / 2 = 10.
        perEffect += (loaded.last() - loaded.first()) / 1e6 / (loaded.size() - 1);
        effects = loaded.size();
    }
    // The handlers hold references to this function's locals, while the loader lives on after it
    // returns.
    QObject::disconnect(onStart);
    QObject::disconnect(onEffect);
    const double n = double(state.iterations());
    state.counters["first_ms"] = first / n;
    state.counters["per_effect_ms"] = perEffect / n;
    state.counters["effects"] = effects;
    state.counters["workers"] = EffectsLoader::workerCount(loader->processors > 0 ? loader->processors
                                                                                    : QThread::idealThreadCount());
    state.counters["memcpy_ms"] = Bench::memcpySeconds(size_t(photo().sizeInBytes())) * 1e3;
}
BENCHMARK(BM_EffectsLoader24MP)->ArgNames({"processors"})->Arg(2)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    const int result = Bench::runWithApplication(argc, argv, tempDir().path());
    Engine::instance()->closeDocument();
    Engine::instance()->setCpuRenderer(nullptr);
    return result;
}
