/*
 * Times FacePlastic::apply on one large face and relates the result to copying the same image. A
 * preset with scaled landmarks and five reshaping strengths is built from a JSON fixture, fixed
 * weights go into the shared tuning values, and the same image is then handed to apply() on every
 * pass. Thread count and weights are set before the first apply(), so the warm-up already runs
 * with them.
 */
#include "benchreport.h"
#include "presets/preset.h"
#include "presets/tuningvalues.h"
#include "syntheticphoto.h"
#include "tools/faceplastic.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Face reshaping of one face 1500 pixels wide in the 24 MP synthetic photograph,
// with the astronaut fixture's landmarks scaled onto it; the snapshot of the face
// area is part of each call (argument: threads, 0 = all).
namespace {

QImage &photo()
{
    // One object serves every pass and both thread counts, so whatever apply() changes in it stays
    // for the next call.
    static QImage img = Bench::syntheticPhoto().convertToFormat(QImage::Format_RGB888);
    return img;
}

// If the fixture can't be opened, the preset comes back with no glamourPresets, which the
// benchmark tests before it runs.
Preset reshapedFace(const QSize &size)
{
    Preset preset;
    QFile file(QStringLiteral(TESSALY_SOURCE_DIR "/tests/tools/astronaut_face.json"));
    if (!file.open(QIODevice::ReadOnly))
        return preset;
    GlamourPreset g;
    const QJsonArray points = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("landmarks")).toArray();
    QPolygonF marks;
    for (const QJsonValue &v : points)
        marks << QPointF(v.toArray().at(0).toDouble(), v.toArray().at(1).toDouble());
    // The crop is 300 x 300: scale its face to 1500 pixels, centred in the photo.
    const QRectF box = marks.boundingRect();
    // Landmarks are fractions of the crop. For a face 0.5 wide, 150 crop pixels, s is 10; a point
    // 0.1 right of the centre is then 0.1 * 300 * 10 = 300 pixels away, and in a photo 6000 wide
    // lands at 0.5 + 0.05 = 0.55.
    const double s = 1500.0 / (box.width() * 300.0);
    for (const QPointF &p : qAsConst(marks))
        g.face.landmarks << QPointF(0.5 + (p.x() - box.center().x()) * 300.0 * s / size.width(),
                                    0.5 + (p.y() - box.center().y()) * 300.0 * s / size.height());
    g.face.updateParts();
    g.plasticFace = 60;
    g.plasticEye = 50;
    g.plasticNoseWidth = 40;
    g.plasticLipsSmile = 30;
    g.plasticBrowsHeight = 20;
    preset.glamourPresets = {g};
    return preset;
}

void setDefaultWeights()
{
    // Starting from the current values leaves the settings other than these two weight tables as
    // they were.
    TuningValues t = TuningValues::current();
    const float k[7] = {0.1f, 0.1f, 0.1f, 0.2f, 0.13f, 0.04f, 0.02f};
    const float e[6] = {0.2f, 0.25f, 0.25f, 0.25f, 0.1f, 0.1f};
    std::copy(std::begin(k), std::end(k), t.facePlasticK);
    std::copy(std::begin(e), std::end(e), t.eyePlasticK);
    TuningValues::setCurrent(t);
}

} // namespace

static void BM_FacePlasticApply(benchmark::State &state)
{
    const int threads = Bench::threadsOf(state.range(0));
    omp_set_num_threads(threads);
    setDefaultWeights();
    QImage &image = photo();
    const Preset preset = reshapedFace(image.size());
    if (preset.glamourPresets.isEmpty()) {
        state.SkipWithError("landmark fixture missing");
        return;
    }
    const double memcpySec = Bench::memcpySeconds(size_t(image.sizeInBytes()));
    FacePlastic().apply(image, preset); // warm-up
    for (auto _ : state) {
        FacePlastic().apply(image, preset);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["threads"] = threads;
    Bench::report(state, image, memcpySec);
}
// Wall time decides the result, while the CPU column covers the whole process, so the work of the
// OpenMP threads shows up there too.
BENCHMARK(BM_FacePlasticApply)
    ->ArgNames({"threads"})
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

BENCHMARK_MAIN();
