/*
 * Times two steps of background removal through the FgExtract singleton and the engine's current
 * document. openPhoto() opens a reduced photo once and sets up the tool. The stroke benchmark
 * draws into the preset's lines and runs extract(); the edge benchmark puts a large made-up
 * source, mask and object in place and runs blurExtend(). Both work on the same preset and the
 * same static G'MIC runner, so each sets the runner it needs before timing.
 */
#include "benchapp.h"
#include "benchreport.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "idleview.h"
#include "syntheticphoto.h"
#include "tools/fgextract.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

// Background removal: the segmentation of one stroke release on a 1024 x 768 working
// copy (G'MIC's watershed dominates), and the edge pass of a 3500 x 3000 object with
// Extend and Blur at 100, once with G'MIC and once with our own passes alone (the
// G'MIC runs replaced by a no-op). Each reports xMemcpy of the image it works on.
namespace {

Document *openPhoto()
{
    Engine *engine = Engine::instance();
    if (Document *doc = engine->currentDocument())
        return doc;
    // Static because the engine is given its address and is still used after this function
    // returns.
    static Bench::IdleView view;
    engine->setCpuRenderer(&view);
    Engine::setUseGpu(false);
    const QImage photo = Bench::syntheticPhoto().scaled(1024, 768).convertToFormat(QImage::Format_RGB888);
    const QString path = QDir::tempPath() + QStringLiteral("/bench_fgextract.bmp");
    if (!photo.save(path, "BMP") || engine->open(path) != Engine::Opened)
        return nullptr;
    QFile::remove(path);
    engine->computeSuspended = true;
    engine->setMode(20);
    FgExtract::instance()->init(engine->currentDocument());
    return engine->currentDocument();
}

// Source, painted mask, rectangle and object must agree in size, here 3500 x 3000. The ellipse
// spans x 300 to 3200 and y 300 to 2700, which leaves 300 pixels of empty mask on each side.
void prepareObject(Document *doc)
{
    FgExtract *tool = FgExtract::instance();
    FgExtractPreset &fg = doc->preset.fgExtractPreset;
    tool->sourceImage = QImage(3500, 3000, QImage::Format_RGB888);
    tool->sourceImage.fill(QColor(120, 90, 60));
    fg.maskPainted = QImage(3500, 3000, QImage::Format_Grayscale8);
    fg.maskPainted.fill(0);
    QPainter painter(&fg.maskPainted);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(300, 300, 2900, 2400));
    painter.end();
    fg.rect = QRect(0, 0, 3500, 3000);
    fg.object = tool->sourceImage.convertToFormat(QImage::Format_ARGB32);
    fg.s3Extend = 100;
    fg.s3Blur = 100;
}

} // namespace

static void BM_ExtractStroke(benchmark::State &state)
{
    Document *doc = openPhoto();
    if (!doc) {
        state.SkipWithError("photo did not open");
        return;
    }
    FgExtract::setGmicRunner(nullptr);
    FgExtractPreset &fg = doc->preset.fgExtractPreset;
    // Clears earlier strokes first. The green line at half height then lies inside a red frame
    // from (60, 60) to (960, 700), 60 to 68 pixels from the borders of the 1024 x 768 copy.
    fg.lines.fill(Qt::transparent);
    QPainter painter(&fg.lines);
    painter.setPen(QPen(Qt::green, 12));
    painter.drawLine(400, 384, 620, 384);
    painter.setPen(QPen(Qt::red, 12));
    painter.drawRect(60, 60, 900, 640);
    // The painter lives until the function returns, so it has to be ended by hand before extract()
    // uses the lines.
    painter.end();
    const double copy = Bench::memcpySeconds(size_t(FgExtract::instance()->workImage.sizeInBytes()));
    for (auto _ : state) {
        FgExtract::instance()->extract(doc);
        benchmark::DoNotOptimize(fg.mask.constBits());
    }
    Bench::report(state, FgExtract::instance()->workImage, copy);
}
BENCHMARK(BM_ExtractStroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

static void BM_BlurExtend(benchmark::State &state)
{
    Document *doc = openPhoto();
    if (!doc) {
        state.SkipWithError("photo did not open");
        return;
    }
    const bool ownOnly = state.range(0) != 0;
    FgExtract::setGmicRunner(ownOnly ? FgExtract::GmicRunner([](const QString &, cimg_library::CImgList<float> &) {
        return true;
    })
                                     : FgExtract::GmicRunner());
    prepareObject(doc);
    // The object is ARGB32 with 4 bytes a pixel, so the copy compared with is 3500 * 3000 * 4 = 42
    // million bytes.
    const double copy = Bench::memcpySeconds(size_t(doc->preset.fgExtractPreset.object.sizeInBytes()));
    for (auto _ : state) {
        FgExtract::instance()->blurExtend(doc);
        benchmark::DoNotOptimize(doc->preset.fgExtractPreset.object.constBits());
    }
    // The runner is static and would otherwise stay replaced after this benchmark.
    FgExtract::setGmicRunner(nullptr);
    Bench::report(state, doc->preset.fgExtractPreset.object, copy);
}
BENCHMARK(BM_BlurExtend)->ArgNames({"ownPassesOnly"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    // Declared ahead of the run so that the directory is deleted only after the document is
    // closed.
    QTemporaryDir settings;
    const int result = Bench::runWithApplication(argc, argv, settings.path());
    Engine::instance()->closeDocument();
    return result;
}
