// Open-to-first-paint of the main window: the whole opening pipeline of a photo
// followed by the CPU view painting it, for a 24 MP JPEG and the camera RAW fixture.
// The references decode the same files in process as `djpeg` (libjpeg-turbo to RGB)
// and `dcraw_emu -w` (LibRaw with the camera white balance, 8-bit memory image) do.
#include "cpurenderer.h"
#include "engine.h"
#include "gui/mainwindow.h"
#include "imagereader.h"
#include "benchapp.h"
#include "decodereferences.h"
#include "syntheticphoto.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString photoJpeg()
{
    static const QString path = [] {
        const QString p = tempDir().filePath(QStringLiteral("photo24mp.jpg"));
        ImageReader().save(Bench::syntheticPhoto(), p, 90, ImageMetadata());
        return p;
    }();
    return path;
}

QString rawFixture() { return QDir(QStringLiteral(TESSALY_FIXTURES_DIR)).filePath(QStringLiteral("IMG_5952.CR2")); }

MainWindow &window()
{
    static MainWindow *w = [] {
        auto *mw = new MainWindow;
        mw->setWindowState(Qt::WindowNoState);
        mw->resize(1600, 1000);
        mw->show();
        QCoreApplication::processEvents();
        return mw;
    }();
    return *w;
}

void openToFirstPaint(benchmark::State &state, const QString &path)
{
    if (!QFileInfo::exists(path)) {
        state.SkipWithError("photo missing");
        return;
    }
    MainWindow &w = window();
    w.openImageAction(path); // warm-up: caches, libraries and the view's buffers
    Engine::instance()->closeDocument();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        w.openImageAction(path);
        if (!Engine::instance()->currentDocument()) {
            state.SkipWithError("the photo did not open");
            return;
        }
        w.cpuRenderer->repaint();
        state.PauseTiming();
        Engine::instance()->closeDocument();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
} // namespace

static void BM_Reference_Djpeg(benchmark::State &state)
{
    for (auto _ : state)
        if (!Bench::decodeLikeDjpeg(photoJpeg())) {
            state.SkipWithError("photo missing");
            return;
        }
}
BENCHMARK(BM_Reference_Djpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

static void BM_Reference_DcrawEmu(benchmark::State &state)
{
    for (auto _ : state)
        if (!Bench::decodeLikeDcrawEmu(rawFixture())) {
            state.SkipWithError("raw fixture missing or unreadable");
            return;
        }
}
BENCHMARK(BM_Reference_DcrawEmu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

static void BM_OpenToFirstPaint_Jpeg24MP(benchmark::State &state) { openToFirstPaint(state, photoJpeg()); }
BENCHMARK(BM_OpenToFirstPaint_Jpeg24MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

static void BM_OpenToFirstPaint_Cr2(benchmark::State &state) { openToFirstPaint(state, rawFixture()); }
BENCHMARK(BM_OpenToFirstPaint_Cr2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    // Recent photos and other settings go to a throw-away folder.
    return Bench::runWithApplication(argc, argv, tempDir().path());
}
