#include "benchapp.h"
#include "benchreport.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "idleview.h"
#include "syntheticphoto.h"
#include "tools/crop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The crop tool on the 24 MP synthetic photo: one drag step of the rotation
// slider on the zoomed-out view (fast render from a reduced copy, then the fit)
// and the final cut at full quality. Each reports xMemcpy: its time over a
// single-threaded memcpy of the photo measured in the same run.
namespace {

const QImage &photo()
{
    static const QImage img = Bench::syntheticPhoto().convertToFormat(QImage::Format_RGB888);
    return img;
}

Document *openPhoto()
{
    Engine *engine = Engine::instance();
    if (Document *doc = engine->currentDocument())
        return doc;
    static Bench::IdleView view;
    engine->setCpuRenderer(&view);
    Engine::setUseGpu(false);
    const QString path = QDir::tempPath() + QStringLiteral("/bench_crop.bmp");
    if (!photo().save(path, "BMP") || engine->open(path) != Engine::Opened)
        return nullptr;
    QFile::remove(path);
    engine->computeSuspended = true;
    return engine->currentDocument();
}

// The whole photo as the frame, shown at the zoomed-out fit of a 1600 x 1000 view.
void prepare(Document *doc)
{
    Preset &p = doc->preset;
    p.mainImg = p.originImg;
    p.cropPreset = CropPreset();
    p.cropPreset.rect = QRectF(p.originImg.rect());
    doc->scale = 1600.0f / float(p.originImg.width());
    Engine::instance()->crop()->savedRect = p.cropPreset.rect;
}

} // namespace

static void BM_CropRotateDragStep(benchmark::State &state)
{
    Document *doc = openPhoto();
    if (!doc) {
        state.SkipWithError("photo did not open");
        return;
    }
    prepare(doc);
    Crop *crop = Engine::instance()->crop();
    const double copy = Bench::memcpySeconds(size_t(photo().sizeInBytes()));
    int step = 0;
    // A drag is under way: its first steps have set up the working buffers.
    for (int i = 0; i < 4; ++i)
        crop->rotateAndUpdate(8.0f + float(step++ % 4));
    for (auto _ : state) {
        // Slider steps of about a degree, as a drag sends them.
        crop->rotateAndUpdate(8.0f + float(step++ % 4));
        benchmark::DoNotOptimize(doc->preset.mainImg.constBits());
    }
    Bench::report(state, photo(), copy);
}
BENCHMARK(BM_CropRotateDragStep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(12);

static void BM_CropFullQuality(benchmark::State &state)
{
    Document *doc = openPhoto();
    if (!doc) {
        state.SkipWithError("photo did not open");
        return;
    }
    Crop *crop = Engine::instance()->crop();
    const double copy = Bench::memcpySeconds(size_t(photo().sizeInBytes()));
    // Apply of the open tool: the buffers of the drag are still there.
    Engine::instance()->setMode(1);
    for (auto _ : state) {
        state.PauseTiming();
        prepare(doc);
        doc->preset.cropPreset.angle = 10;
        doc->preset.cropPreset.rect = QRectF(700, 700, 4400, 2800);
        state.ResumeTiming();
        crop->crop(true);
        benchmark::DoNotOptimize(doc->preset.mainImg.constBits());
    }
    Engine::instance()->setMode(0);
    Crop::releaseBuffers();
    Bench::report(state, photo(), copy);
}
BENCHMARK(BM_CropFullQuality)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char **argv)
{
    QTemporaryDir settings;
    const int result = Bench::runWithApplication(argc, argv, settings.path());
    Engine::instance()->closeDocument();
    return result;
}
