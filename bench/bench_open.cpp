// Open-to-first-paint of the main window: the opening pipeline of a photo up to the
// CPU view's first paint of it, for a 24 MP JPEG and the camera RAW fixture; and the
// GUI thread's work after the decode for 24 MP and 16000 x 16000 photos.
// The references decode the same files in process as `djpeg` (libjpeg-turbo to RGB)
// and `dcraw_emu -w` (LibRaw with the camera white balance, 8-bit memory image) do.
#include "render/cpu/cpurenderer.h"
#include "engine/engine.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "imagefiles/imagereader.h"
#include "gui/panels/improvements/rawpresetwidget.h"
#include "gui/panels/improvements/rawpresetwidget.h"
#include "benchapp.h"
#include "benchreport.h"
#include "decodereferences.h"
#include "syntheticphoto.h"
#include "../tests/imagefiles/exifjpeg.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTransform>

#include <algorithm>
#include <vector>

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

// The 24 MP photograph stored turned a quarter to the left, with the EXIF orientation that
// turns it upright on opening.
QString photoJpegOriented()
{
    static const QString path = [] {
        const QString p = tempDir().filePath(QStringLiteral("photo24mp-oriented.jpg"));
        using namespace ExifJpeg;
        const QImage stored = Bench::syntheticPhoto().transformed(QTransform().rotate(-90));
        return write(p, jpeg(stored, tiff({shortValue(Orientation, 6)}, {}))) ? p : QString();
    }();
    return path;
}

// A 16000 x 16000 photograph, the largest square within the open limits.
QString photoJpegLargest()
{
    static const QString path = [] {
        const QString p = tempDir().filePath(QStringLiteral("photo16000.jpg"));
        ImageReader().save(Bench::syntheticPhoto(16000, 16000), p, 90, ImageMetadata());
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

// Stops the clock when the CPU view has painted the opened photo for the first time.
class FirstPaintClock : public QObject
{
public:
    explicit FirstPaintClock(CpuRenderer *view) : m_view(view) { view->installEventFilter(this); }
    ~FirstPaintClock() override { m_view->removeEventFilter(this); }
    void start()
    {
        m_painted = -1;
        m_timer.start();
    }
    // Paints now if the opening has not painted yet, and returns the seconds to the first paint.
    double seconds()
    {
        if (m_painted < 0)
            m_view->repaint();
        return m_painted < 0 ? double(m_timer.nsecsElapsed()) * 1e-9 : double(m_painted) * 1e-9;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_view || event->type() != QEvent::Paint || m_painted >= 0 || !m_timer.isValid()
            || !Engine::instance()->currentDocument() || !m_view->frontImage())
            return false;
        watched->event(event);
        m_painted = m_timer.nsecsElapsed();
        return true;
    }

private:
    CpuRenderer *m_view;
    QElapsedTimer m_timer;
    qint64 m_painted = -1;
};

// From the open command to the first paint of the photo in the view. Questions asked
// after the photo is shown (the camera profile of a RAW) are the user's time and are
// answered at once. faults/open: the median of the minor page faults of an opening up to
// its first paint (the same photo opened before, so kept buffers can serve); faults/first:
// those of the first opening of the photo, untimed. Each run is preceded by the reference decode of the same file, so the
// ratio (xReference, the median of the runs) compares the two under the same load.
void openToFirstPaint(benchmark::State &state, const QString &path, bool (*reference)(const QString &))
{
    if (!QFileInfo::exists(path)) {
        state.SkipWithError("photo missing");
        return;
    }
    MainWindow &w = window();
    RawPresetWidget::setExecRunner([](RawPresetWidget *) { return int(QDialog::Rejected); });
    const long firstFaults = Bench::minorFaults();
    w.openImageAction(path); // warm-up: caches, libraries and the view's buffers
    state.counters["faults/first"] = double(Bench::minorFaults() - firstFaults);
    Engine::instance()->closeDocument();
    QCoreApplication::processEvents();
    FirstPaintClock clock(w.cpuRenderer);
    std::vector<double> ratios, faults;
    for (auto _ : state) {
        QElapsedTimer referenceTimer;
        referenceTimer.start();
        if (!reference(path)) {
            state.SkipWithError("the reference could not decode the photo");
            return;
        }
        const double referenceSeconds = double(referenceTimer.nsecsElapsed()) * 1e-9;
        clock.start();
        const long faultsBefore = Bench::minorFaults();
        w.openImageAction(path);
        if (!Engine::instance()->currentDocument()) {
            state.SkipWithError("the photo did not open");
            return;
        }
        const double seconds = clock.seconds();
        faults.push_back(double(Bench::minorFaults() - faultsBefore));
        state.SetIterationTime(seconds);
        ratios.push_back(seconds / referenceSeconds);
        Engine::instance()->closeDocument();
        QCoreApplication::processEvents();
    }
    std::sort(ratios.begin(), ratios.end());
    if (!ratios.empty())
        state.counters["xReference"] = ratios[ratios.size() / 2];
    std::sort(faults.begin(), faults.end());
    if (!faults.empty())
        state.counters["faults/open"] = faults[faults.size() / 2];
}

// The GUI thread's work after the decode of an opened photo: Engine::precompute (which ends
// in Engine::updateHistogram) timed per run; histogramMs: Engine::updateHistogram alone.
void guiWorkAfterDecode(benchmark::State &state, const QString &path)
{
    MainWindow &w = window();
    w.openImageAction(path);
    Engine *engine = Engine::instance();
    if (!engine->currentDocument()) {
        state.SkipWithError("the photo did not open");
        return;
    }
    engine->waitRenderer();
    QCoreApplication::processEvents();
    std::vector<double> histogram;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        engine->precompute(true);
        state.SetIterationTime(double(timer.nsecsElapsed()) * 1e-9);
        timer.restart();
        engine->updateHistogram();
        histogram.push_back(double(timer.nsecsElapsed()) * 1e-6);
        engine->waitRenderer();
        QCoreApplication::processEvents();
    }
    std::sort(histogram.begin(), histogram.end());
    if (!histogram.empty())
        state.counters["histogramMs"] = histogram[histogram.size() / 2];
    engine->closeDocument();
    QCoreApplication::processEvents();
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

static void BM_OpenToFirstPaint_Jpeg24MP(benchmark::State &state)
{
    openToFirstPaint(state, photoJpeg(), Bench::decodeLikeDjpeg);
}
BENCHMARK(BM_OpenToFirstPaint_Jpeg24MP)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

// The same photo stored turned, with its EXIF orientation: turned upright on opening.
static void BM_OpenToFirstPaint_Jpeg24MPOriented(benchmark::State &state)
{
    openToFirstPaint(state, photoJpegOriented(), Bench::decodeLikeDjpeg);
}
BENCHMARK(BM_OpenToFirstPaint_Jpeg24MPOriented)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

static void BM_OpenToFirstPaint_Cr2(benchmark::State &state)
{
    openToFirstPaint(state, rawFixture(), Bench::decodeLikeDcrawEmu);
}
BENCHMARK(BM_OpenToFirstPaint_Cr2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

static void BM_GuiWorkAfterDecode_Jpeg24MP(benchmark::State &state) { guiWorkAfterDecode(state, photoJpeg()); }
BENCHMARK(BM_GuiWorkAfterDecode_Jpeg24MP)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

static void BM_GuiWorkAfterDecode_Jpeg16000(benchmark::State &state) { guiWorkAfterDecode(state, photoJpegLargest()); }
BENCHMARK(BM_GuiWorkAfterDecode_Jpeg16000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char **argv)
{
    // Recent photos and other settings go to a throw-away folder.
    return Bench::runWithApplication(argc, argv, tempDir().path());
}
