// The folder strip: listing a folder of 10,000 files, one loader making the
// thumbnails of 100 JPEGs of 6000 x 4000 (scaled decode), and how long showing a
// folder of 2500 files keeps the event loop waiting. xMemcpy compares each time
// with a memcpy of one 24 MP RGB picture taken in the same run.
#include "benchapp.h"
#include "benchreport.h"
#include "engine/engine.h"
#include "gui/shell/preview.h"
#include "imagefiles/listofnamefiles.h"
#include "imagefiles/openimagefile.h"
#include "syntheticphoto.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {
// One directory for the whole run, made on first use and deleted at exit; each benchmark folder is
// a subfolder of it.
QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

// count empty files named p00000.<suffix> ... in a folder of its own.
QString folderOf(const QString &name, int count, const char *suffix)
{
    const QString path = tempDir().filePath(name);
    QDir().mkpath(path);
    for (int i = 0; i < count; ++i) {
        // The number is padded to five digits: i = 42 with suffix jpg gives p00042.jpg. The first
        // file that can't be created ends the loop with a null path.
        QFile file(QDir(path).filePath(QStringLiteral("p%1.%2").arg(i, 5, 10, QLatin1Char('0')).arg(QLatin1String(suffix))));
        if (!file.open(QIODevice::WriteOnly))
            return QString();
    }
    return path;
}

// 6000 * 4000 * 3 = 72 million bytes.
double memcpyOf24MP() { return Bench::memcpySeconds(size_t(6000) * 4000 * 3); }

void ratio(benchmark::State &state, double memcpySec)
{
    state.counters["memcpy_ms"] = memcpySec * 1e3;
    // The rate is memcpySec times the iterations divided by the elapsed time, and inverting it
    // gives the time of one pass in memcpys. With a memcpy of 0.01 s and 5 passes in 1 s, 0.01 * 5
    // / 1 = 0.05 inverts to 20, since a pass of 0.2 s is 20 copies.
    state.counters["xMemcpy"] = benchmark::Counter(memcpySec, benchmark::Counter::kIsIterationInvariantRate
                                                                  | benchmark::Counter::kInvert);
}
} // namespace

static void BM_List10000Files(benchmark::State &state)
{
    // Static, so the 10,000 files are created once and outside the timed loop.
    static const QString folder = folderOf(QStringLiteral("list"), 10000, "jpg");
    const double memcpySec = memcpyOf24MP();
    for (auto _ : state) {
        // Sorting by QDir::Time needs each file's modification time, not just its name, and that
        // cost is part of the figure.
        ListOfNameFiles lister(QDir(folder), {"*.jpg", "*.cr2"}, QDir::Time);
        int listed = 0;
        QObject::connect(&lister, &ListOfNameFiles::returnNameFiles, [&](const QStringList &names) { listed = names.size(); });
        // Called directly on this thread; the functor above has to have run by the time it
        // returns, because listed is read straight after.
        lister.getListOfFiles();
        if (listed != 10000) {
            state.SkipWithError("listing incomplete");
            return;
        }
    }
    ratio(state, memcpySec);
}
BENCHMARK(BM_List10000Files)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// inTurn: each file made on the loader's thread after the one before, as a
// reference for the files made ahead on other threads.
static void thumbnails100Jpeg24MP(benchmark::State &state, bool inTurn)
{
    // Built once by whichever of the two thumbnail benchmarks runs first and then shared, so both
    // decode the same files.
    static const QString folder = [] {
        const QString path = tempDir().filePath(QStringLiteral("jpegs"));
        QDir().mkpath(path);
        const QString first = QDir(path).filePath(QStringLiteral("p000.jpg"));
        Bench::syntheticPhoto().save(first, "JPEG", 90);
        // The same photo under 100 names: the decoder's work, not the disk's, is timed.
        for (int i = 1; i < 100; ++i)
            QFile::link(first, QDir(path).filePath(QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'))));
        return path;
    }();
    // QDir::Files also lists links that point to files, so the original and its 99 links give the
    // 100 names expected below.
    const QStringList files = QDir(folder).entryList({"*.jpg"}, QDir::Files, QDir::Name);
    const double memcpySec = memcpyOf24MP();
    for (auto _ : state) {
        OpenImageFile loader(files, folder + QLatin1Char('/'), 80, 60, files.size(), 0, 0);
        int good = 0;
        if (inTurn)
            loader.makeThumbnail = [&loader](const QString &path) { return loader.loadThumbnail(path); };
        QObject::connect(&loader, &OpenImageFile::sendIcon, [&](const QImage &image, int numItem, int startPos, int) {
            // Counts only images of exactly the cell size. A 3:2 photo fitted into 80 x 60 would
            // measure 80 x 53, so a merely scaled picture that doesn't fill the cell isn't
            // counted.
            good += image.size() == QSize(80, 60);
            loader.setFlagLoading(numItem + startPos);
        });
        loader.open();
        if (good != 100) {
            state.SkipWithError("thumbnails missing");
            return;
        }
    }
    // The loader's own thread counts as well, hence 1 is added to the threads working ahead.
    state.counters["threads"] = inTurn ? 1 : 1 + OpenImageFile::aheadThreads();
    ratio(state, memcpySec);
}
static void BM_Thumbnails100Jpeg24MP(benchmark::State &state) { thumbnails100Jpeg24MP(state, false); }
static void BM_Thumbnails100Jpeg24MPInTurn(benchmark::State &state) { thumbnails100Jpeg24MP(state, true); }
BENCHMARK(BM_Thumbnails100Jpeg24MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_Thumbnails100Jpeg24MPInTurn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Only setPath() is timed. Checking, waiting for the names and changing back to the small folder
// happen while the timer is paused.
static void BM_SetPath2500Files(benchmark::State &state)
{
    static const QString folder = folderOf(QStringLiteral("strip"), 2500, "png");
    static const QString other = folderOf(QStringLiteral("other"), 1, "png");
    const double memcpySec = memcpyOf24MP();
    Preview strip;
    QObject::connect(&strip, &Preview::allFormats, [] { return Engine::supportedFormats(); });
    strip.init(QStringLiteral("://resources/dummyPreview.png"), QStringLiteral("://resources/editedPreview.png"), 80, 60,
               2000, false, QDir::Time);
    for (auto _ : state) {
        strip.setPath(folder);
        state.PauseTiming();
        // On return the list must hold 2000 items, the number given to init(), although the folder
        // has 2500 files; the full set of names is waited for below.
        if (strip.list()->count() != 2000)
            state.SkipWithError("strip not filled");
        QElapsedTimer waited;
        waited.start();
        // Events are processed here so that work delivered through this thread's event loop can
        // arrive. The limit of 20 seconds keeps a stalled strip from hanging the run.
        while (strip.fileNames().size() != 2500 && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // Moving to another folder makes the next setPath(folder) a real change again. Waiting for
        // the threads to finish keeps their leftover work out of the next timed call.
        strip.setPath(other);
        while (strip.runningThreads() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        state.ResumeTiming();
    }
    ratio(state, memcpySec);
}
BENCHMARK(BM_SetPath2500Files)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The directory's path is evaluated as an argument, so the directory exists before
// runWithApplication() begins.
int main(int argc, char **argv) { return Bench::runWithApplication(argc, argv, tempDir().path()); }
