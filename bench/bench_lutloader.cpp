// The 3D LUT catalogue on a 24 MP document: the engine prepares the preview
// source, then the loader renders one preview per shipped LUT. Reported:
// milliseconds per preview after the first (per_lut_ms) and from the start to
// the first (first_ms); and the conversion of the shipped 65-point ".cube" into
// its ".cube.bin" (convert_ms). Argument of the loader: processors its workers
// are sized by (0 = this machine's). A memcpy of the photograph gives the scale.
#include "engine/engine.h"
#include "engine/loaders/lutloader.h"
#include "platform/apppaths.h"
#include "benchapp.h"
#include "benchreport.h"
#include "idleview.h"
#include "syntheticphoto.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <mutex>

namespace {
QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Global because the engine keeps a pointer to it after openPhoto returns; main clears that
// pointer before the program ends.
Bench::IdleView g_view;

const QImage &photo()
{
    static const QImage img = Bench::syntheticPhoto();
    return img;
}

// Opens the photo through the engine once and remembers the outcome, so a failure is also returned
// to later callers without another try. The GPU is switched off and the view set before open, so
// the document opens with the CPU renderer in place.
bool openPhoto()
{
    static const bool opened = [] {
        const QString path = tempDir().filePath(QStringLiteral("photo24mp.png"));
        // PNG keeps the pixels exact; quality 100 asks for the least compression, trading file
        // size for speed.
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

static void BM_LutCatalogue24MP(benchmark::State &state)
{
    if (!openPhoto()) {
        state.SkipWithError("the photo did not open");
        return;
    }
    Engine *engine = Engine::instance();
    LutLoader *loader = engine->lutLoader;
    loader->processors = int(state.range(0));
    QElapsedTimer clock;
    // The two handlers below are connected without a context object, so they run directly in the
    // thread that emits the signal, not in this one. The lock guards the times they write.
    std::mutex lock;
    qint64 started = 0;
    QVector<qint64> loaded;
    auto onStart = QObject::connect(loader, &QThread::started, [&] {
        std::lock_guard<std::mutex> g(lock);
        started = clock.nsecsElapsed();
    });
    auto onLut = QObject::connect(loader, &LutLoader::lutLoaded, [&] {
        std::lock_guard<std::mutex> g(lock);
        loaded << clock.nsecsElapsed();
    });
    double first = 0, perLut = 0;
    int luts = 0;
    for (auto _ : state) {
        // The loader is idle here, so the list can be cleared and the clock restarted without the
        // lock. After wait() its thread has finished, and the times can be read the same way.
        loaded.clear();
        clock.start();
        engine->refreshLutPreviews();
        loader->wait();
        // The time per preview comes from the gaps between previews, so it takes at least two.
        if (loaded.size() < 2) {
            state.SkipWithError("fewer than two previews were rendered");
            break;
        }
        first += (loaded.first() - started) / 1e6;
        // Previews finished at 40, 60, 80, 100 and 120 ms give (120 - 40) / 4 = 20 ms each; the
        // first one's start-up cost stays out of this figure.
        perLut += (loaded.last() - loaded.first()) / 1e6 / (loaded.size() - 1);
        luts = loaded.size();
    }
    // The loader outlives this function and the handlers hold references to its locals, so they
    // must be disconnected before it returns.
    QObject::disconnect(onStart);
    QObject::disconnect(onLut);
    const double n = double(state.iterations());
    state.counters["first_ms"] = first / n;
    state.counters["per_lut_ms"] = perLut / n;
    state.counters["luts"] = luts;
    state.counters["memcpy_ms"] = Bench::memcpySeconds(size_t(photo().sizeInBytes())) * 1e3;
}
BENCHMARK(BM_LutCatalogue24MP)->ArgNames({"processors"})->Arg(2)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

static void BM_Convert65Cube(benchmark::State &state)
{
    // A folder of its own holding only Vintage.cube, which is why convert is expected to return
    // exactly 1.
    const QString source = QDir(tempDir().filePath(QStringLiteral("cubes"))).absolutePath();
    const QString target = tempDir().filePath(QStringLiteral("bins"));
    QDir().mkpath(source);
    const QString cube = QDir(source).filePath(QStringLiteral("Vintage.cube"));
    // The copy stays in the temporary folder, so a repeated call of this function finds it and
    // skips the copying.
    if (!QFile::exists(cube) && !QFile::copy(QDir(AppPaths::dataRoot()).filePath(QStringLiteral("lut/Vintage.cube")), cube)) {
        state.SkipWithError("the shipped 65-point cube is missing");
        return;
    }
    const qint64 bytes = QFileInfo(cube).size();
    for (auto _ : state) {
        if (LutLoader::convert({source}, target) != 1) {
            state.SkipWithError("the cube did not convert");
            break;
        }
    }
    state.counters["cube_mb"] = bytes / 1e6;
    state.counters["memcpy_24mp_ms"] = Bench::memcpySeconds(size_t(photo().sizeInBytes())) * 1e3;
}
BENCHMARK(BM_Convert65Cube)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char **argv)
{
    const int result = Bench::runWithApplication(argc, argv, tempDir().path());
    // The document is closed while the view is still set, and the view is detached before g_view
    // is destroyed at exit. The result is kept from before, so this clean-up does not change the
    // exit code.
    Engine::instance()->closeDocument();
    Engine::instance()->setCpuRenderer(nullptr);
    return result;
}
