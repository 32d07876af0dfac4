#include "algorithms/geometry.h"
#include "benchapp.h"
#include "benchreport.h"
#include "engine/document.h"
#include "syntheticphoto.h"

#include <QTemporaryDir>

#include <omp.h>

// The geometry corrections on the 24 MP synthetic photo: one slider step of the
// open tool on the zoomed-out view (the reduced working copy, scaled back to
// full size), and the full-size correction on leaving the tool, with distortion
// and keystone. Arguments: threads (0 = every processor). Each reports xMemcpy:
// its time over a single-threaded memcpy of the photo measured in the same run.
namespace {

const QImage &photo()
{
    static const QImage img = Bench::syntheticPhoto().convertToFormat(QImage::Format_RGB888);
    return img;
}

void setValues(GeometryPreset &g, int step)
{
    g.distortion = 30;
    g.vertical = 25;
    g.horizontal = -10;
    g.angle = 2.0f + 0.1f * float(step % 10);
}

} // namespace

static void BM_GeometryStepZoomedOut(benchmark::State &state)
{
    omp_set_num_threads(Bench::threadsOf(state.range(0)));
    Document doc;
    doc.preset.mainImg = photo();
    doc.scale = 1600.0f / float(photo().width());
    Geometry geometry;
    geometry.setSource(&doc);
    const double copy = Bench::memcpySeconds(size_t(photo().sizeInBytes()));
    int step = 0;
    setValues(doc.preset.geometryPreset, step++);
    geometry.compute(&doc);
    for (auto _ : state) {
        setValues(doc.preset.geometryPreset, step++);
        geometry.compute(&doc);
        benchmark::DoNotOptimize(doc.preset.mainImg.constBits());
    }
    Bench::report(state, photo(), copy);
}
BENCHMARK(BM_GeometryStepZoomedOut)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

static void BM_GeometryRecomputeFromSource(benchmark::State &state)
{
    omp_set_num_threads(Bench::threadsOf(state.range(0)));
    Document doc;
    doc.scale = 0.25f;
    Geometry geometry;
    setValues(doc.preset.geometryPreset, 0);
    const double copy = Bench::memcpySeconds(size_t(photo().sizeInBytes()));
    for (auto _ : state) {
        state.PauseTiming();
        doc.preset.mainImg = photo();
        geometry.setSource(&doc);
        state.ResumeTiming();
        geometry.recomputeFromSource(&doc);
        benchmark::DoNotOptimize(doc.preset.mainImg.constBits());
    }
    Bench::report(state, photo(), copy);
}
BENCHMARK(BM_GeometryRecomputeFromSource)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    QTemporaryDir settings;
    return Bench::runWithApplication(argc, argv, settings.path());
}
