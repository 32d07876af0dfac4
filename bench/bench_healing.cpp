/*
 * Measures what healing one brush stroke costs and how much of it is spent moving pixels between
 * the interleaved QImage layout and planar floats. One benchmark runs only that round trip; the
 * other builds the two-image list that the G'MIC command works on, runs the command on its own
 * thread, waits for it and converts the result back. Both take the same cached photo and report
 * against a memcpy of it timed in the same run.
 */
#include "algorithms/gmicthread.h"
#include "benchreport.h"
#include "presets/preset.h"
#include "syntheticphoto.h"
#include "tools/spotremoval.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <QImage>

#include <algorithm>
#include <vector>

// The healing brush on the 24 MP synthetic photograph: a stroke of 130 x 30 pixels at
// the default radius, so the working area is the whole photo.
//  BM_HealCopies: our part, the working area into G'MIC's planar floats and the result
//    back (argument: threads, 0 = all).
//  BM_HealStroke: the whole step with G'MIC's inpainting (one iteration, all threads).
namespace {
const QImage &photo()
{
    static const QImage img = Bench::syntheticPhoto();
    return img;
}

RegionPreset benchStroke()
{
    RegionPreset r;
    // The size acts as a radius: the path from x = 2950 to 3050 widens by 15 on each side to
    // 2935..3065, which gives the 130 x 30 stroke.
    r.brushPreset.size = 15;
    r.path.moveTo(2950, 2000);
    r.path.lineTo(3050, 2000);
    r.updateStrokes();
    r.updateMask();
    return r;
}
}

static void BM_HealCopies(benchmark::State &state)
{
    const int threads = Bench::threadsOf(state.range(0));
    omp_set_num_threads(threads);
    const QImage &src = photo();
    // Three floats per pixel, so 6000 x 4000 pixels take 72 million floats (288 MB). The vector is
    // allocated and zeroed before the loop, which keeps first-touch page faults out of the timing.
    std::vector<float> planes(size_t(src.width()) * size_t(src.height()) * 3);
    const double memcpySec = Bench::memcpySeconds(size_t(src.sizeInBytes()));
    for (auto _ : state) {
        SpotRemoval::writePlanar(src, planes.data());
        QImage back = SpotRemoval::readPlanar(planes.data(), src.width(), src.height());
        benchmark::DoNotOptimize(back.constBits());
    }
    state.counters["threads"] = threads;
    Bench::report(state, src, memcpySec);
}
BENCHMARK(BM_HealCopies)
    ->ArgNames({"threads"})
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

static void BM_HealStroke(benchmark::State &state)
{
    const QImage &src = photo();
    const RegionPreset stroke = benchStroke();
    const InpaintParams params;
    const QRect rect = SpotRemoval::strokeRect(stroke);
    const QRect work = SpotRemoval::workingRect(rect, params.radius, src.size());
    const double memcpySec = Bench::memcpySeconds(size_t(src.sizeInBytes()));
    for (auto _ : state) {
        gmic_list<float> list;
        // Image 0 holds the colours in three channels, image 1 the mask in one. The list is
        // rebuilt in each iteration because the command works on it in place and leaves its result
        // in image 0.
        list.assign(2);
        list._data[0].assign(unsigned(work.width()), unsigned(work.height()), 1, 3);
        list._data[1].assign(unsigned(work.width()), unsigned(work.height()), 1, 1);
        // assign() leaves the floats unset and the loop below writes only the stroke's rectangle,
        // so the rest of the mask must be zeroed here.
        std::fill_n(list._data[1]._data, size_t(work.width()) * size_t(work.height()), 0.0f);
        SpotRemoval::writePlanar(src.copy(work), list._data[0]._data);
        // Moves the mask from stroke to working-area coordinates. With the stroke's corner at
        // (2935, 1985) and a 6000-wide area starting at (0, 0), mask pixel (0, 0) lands at 1985 *
        // 6000 + 2935 = 11912935.
        for (int y = 0; y < stroke.mask.height(); ++y)
            for (int x = 0; x < stroke.mask.width(); ++x)
                list._data[1]._data[size_t(rect.y() - work.y() + y) * size_t(work.width()) + size_t(rect.x() - work.x() + x)] =
                    stroke.mask.constScanLine(y)[x];
        bool ok = true;
        GmicThread thread;
        thread.setCommand(SpotRemoval::healCommand(params), &list, &ok);
        thread.start();
        thread.wait();
        QImage healed = SpotRemoval::readPlanar(list._data[0]._data, work.width(), work.height());
        benchmark::DoNotOptimize(healed.constBits());
        if (!ok)
            state.SkipWithError("G'MIC failed");
    }
    state.counters["stroke_w"] = rect.width();
    state.counters["stroke_h"] = rect.height();
    Bench::report(state, src, memcpySec);
}
BENCHMARK(BM_HealStroke)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
