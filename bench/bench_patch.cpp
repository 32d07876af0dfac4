#include "algorithms/patchTool/patchTool.h"
#include "syntheticphoto.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <QImage>
#include <QPainter>

// The patch made at a drop: makePatchImage on a disc lasso (argument: radius) of the
// 24 MP synthetic photograph, two membrane fills and the blend, on all threads. The CPU
// column is the process time of all threads (the machine is shared: compare both).
namespace {
const QImage &photo()
{
    static const QImage img = Bench::syntheticPhoto().convertToFormat(QImage::Format_RGB888);
    return img;
}

QImage discMask(int radius)
{
    QImage mask(2 * radius + 9, 2 * radius + 9, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(radius + 4.5, radius + 4.5), radius, radius);
    return mask;
}
}

static void BM_MakePatch(benchmark::State &state)
{
    omp_set_num_threads(omp_get_num_procs());
    const int radius = int(state.range(0));
    const QImage &src = photo();
    const QImage mask = discMask(radius);
    for (auto _ : state) {
        QPoint at;
        QImage patch = makePatchImage(src, mask, 1000, 1000, 3000, 1500, &at);
        benchmark::DoNotOptimize(patch.constBits());
    }
    state.counters["threads"] = omp_get_num_procs();
}
BENCHMARK(BM_MakePatch)
    ->ArgNames({"radius"})
    ->Arg(250)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

BENCHMARK_MAIN();
