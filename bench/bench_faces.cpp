/*
 * Measures four stages of face handling separately: loading the model, making the fitted grey
 * copy, finding landmarks and building masks. The grey copy and landmark runs share one enlarged
 * portrait, made on first use and kept. The mask run needs no detection: it places stored
 * landmarks on a photo it paints itself. A model that doesn't load, a face count other than one or
 * a missing fixture ends in a skipped benchmark instead of a figure. main() creates the
 * QApplication first, then the engine, and only then runs the benchmarks.
 */
#include "algorithms/facemodels.h"
#include "algorithms/facerecognize.h"
#include "benchreport.h"
#include "engine/engine.h"
#include "tools/face.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

// Face detection and mask building: loading the landmark model, the astronaut
// photograph enlarged to 4000 x 4000 to its landmarks (and the fitted grey copy
// alone), and the masks of a 1500 px wide face in a 24 MP photo. Argument of the
// mask build: thread count (0 = all).
namespace {

QImage astronaut()
{
    return QImage(QStringLiteral(TESSALY_FIXTURES_DIR "/skimage/astronaut.png")).convertToFormat(QImage::Format_RGB888);
}

const QImage &enlarged()
{
    static const QImage img = astronaut().scaled(4000, 4000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return img;
}

// Returns null if the model didn't load, so callers must test it. Loading is tried once and a
// failure stands for the rest of the run; the object is kept until the process ends.
FaceModels *models()
{
    static FaceModels *m = [] {
        auto *created = new FaceModels;
        created->load(FaceRecognize::modelFile());
        return created;
    }();
    return m->loaded() ? m : nullptr;
}

// The stored landmarks of the one-face crop (100, 0, 300 x 300).
QPolygonF storedLandmarks()
{
    QFile file(QStringLiteral(TESSALY_SOURCE_DIR "/tests/tools/astronaut_face.json"));
    QPolygonF points;
    if (!file.open(QIODevice::ReadOnly))
        return points;
    for (const QJsonValue &v : QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("landmarks")).toArray())
        points << QPointF(v.toArray().at(0).toDouble(), v.toArray().at(1).toDouble());
    return points;
}

} // namespace

static void BM_LoadFaceModel(benchmark::State &state)
{
    for (auto _ : state) {
        // A new object on each pass makes load() start from nothing. Its destruction falls inside
        // the timed loop as well.
        FaceModels m;
        const QString error = m.load(FaceRecognize::modelFile());
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
}
BENCHMARK(BM_LoadFaceModel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

static void BM_FittedGreyCopy(benchmark::State &state)
{
    // Fetched ahead of the loop, so the one-time scaling to 4000 x 4000 isn't timed.
    const QImage &image = enlarged();
    const double memcpySec = Bench::memcpySeconds(size_t(image.sizeInBytes()));
    for (auto _ : state)
        benchmark::DoNotOptimize(Recognizer::fittedGrey(image, QSize(Recognizer::FitSize, Recognizer::FitSize)));
    Bench::report(state, image, memcpySec);
}
BENCHMARK(BM_FittedGreyCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_Landmarks4000(benchmark::State &state)
{
    if (!models()) {
        state.SkipWithError("no face model");
        return;
    }
    const QImage &image = enlarged();
    const double memcpySec = Bench::memcpySeconds(size_t(image.sizeInBytes()));
    Recognizer recognizer;
    recognizer.setInput(models(), image);
    for (auto _ : state) {
        recognizer.detect(QSize(Recognizer::FitSize, Recognizer::FitSize));
        // Tested on every pass, so it catches a missed face and also a repeated detect() that
        // added to the faces of the pass before.
        if (recognizer.faces.size() != 1) {
            state.SkipWithError("expected one face");
            return;
        }
    }
    Bench::report(state, image, memcpySec);
}
BENCHMARK(BM_Landmarks4000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

static void BM_CreateMasks24MP(benchmark::State &state)
{
    omp_set_num_threads(Bench::threadsOf(state.range(0)));
    const QPolygonF stored = storedLandmarks();
    // A fixture that can't be opened gives an empty polygon; stopping here keeps at(0) and at(16)
    // from being read on it.
    if (stored.size() != Face::LandmarkCount) {
        state.SkipWithError("landmark fixture missing");
        return;
    }
    // The crop enlarged so that its jaw spans 1500 px, inside a 6000 x 4000 photo.
    const double jawWidth = (stored.at(16).x() - stored.at(0).x()) * 300.0;
    // With jaw ends 0.5 apart the jaw is 150 crop pixels wide and k is 10. The crop is then drawn
    // 3000 pixels wide from (2000, 500) to (5000, 3500), within the photo, and a landmark at x 0.5
    // becomes (2000 + 1500) / 6000 = 0.583.
    const double k = 1500.0 / jawWidth;
    const QPointF origin(2000, 500);
    QImage photo(6000, 4000, QImage::Format_RGB888);
    photo.fill(QColor(90, 100, 110));
    {
        // The enclosing braces destroy the painter, which ends the painting before createMasks()
        // reads the photo.
        QPainter painter(&photo);
        painter.drawImage(QRectF(origin, QSizeF(300 * k, 300 * k)), astronaut().copy(100, 0, 300, 300));
    }
    Face face;
    for (const QPointF &p : stored)
        face.landmarks << QPointF((origin.x() + p.x() * 300 * k) / photo.width(), (origin.y() + p.y() * 300 * k) / photo.height());
    face.updateParts();
    const double memcpySec = Bench::memcpySeconds(size_t(photo.sizeInBytes()));
    Face work = face;
    work.createMasks(photo); // warm-up
    for (auto _ : state) {
        // Puts back the face on which no masks were built, so each pass starts from the same
        // state. This copy is timed too.
        work = face;
        work.createMasks(photo);
    }
    Bench::report(state, photo, memcpySec);
    // The OpenMP setting outlives this function, so a run with one thread would otherwise pass its
    // limit on to later code.
    omp_set_num_threads(omp_get_num_procs());
}
BENCHMARK(BM_CreateMasks24MP)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform plugin when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Engine::instance();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
