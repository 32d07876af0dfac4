#include "benchreport.h"
#include "photodamage.h"
#include "restore/photorestore.h"
#include "restore/restoremodel.h"
#include "syntheticphoto.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>

#include <opencv2/core.hpp>

#include <sys/resource.h>

#include <chrono>

// Restoration of a damaged 24 MP photograph (scratches, dust and a fold drawn on the
// synthetic photo, with film grain), as the module and the restore program run it.
//  BM_Restore: the whole run (argument: threads, 0 = every core); maxGapMs is the longest
//    wait between two progress reports (from the start to the end).
//  BM_RestoreCancel: the time from a cancel, set at the first progress report of 25 % or
//    more (well inside the run however fast it is), until the run returned (argument: 1 = a
//    model whose fill costs most, Telea over all the damage grown wide at the widest radius).
// Peak RSS (MiB) of the process and the growth of RSS during the run are reported.
namespace {
using Clock = std::chrono::steady_clock;

const QImage &photo()
{
    static const QImage img = [] {
        const QImage clean = Bench::syntheticPhoto();
        const int kinds = PhotoDamage::Scratches | PhotoDamage::Dust | PhotoDamage::Fold;
        return PhotoDamage::damage(clean, kinds, 3.0, clean.width() / 512.0, 1).photo.convertToFormat(
            QImage::Format_RGBA8888);
    }();
    return img;
}

const PhotoRestore::Model &model()
{
    static const PhotoRestore::Model m = [] {
        PhotoRestore::Model parsed;
        std::string error;
        PhotoRestore::loadModel(TESSALY_SOURCE_DIR "/data/models/restoreModel.dat", parsed, error);
        return parsed;
    }();
    return m;
}

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}
} // namespace

static void BM_Restore(benchmark::State &state)
{
    const QImage &source = photo();
    const double memcpySec = Bench::memcpySeconds(size_t(source.sizeInBytes()));
    QImage out(source.size(), QImage::Format_RGBA8888);
    out.fill(0);
    // One thread means OpenCV's own passes too.
    cv::setNumThreads(Bench::threadsOf(state.range(0)) == 1 ? 0 : -1);
    const double before = peakMiB();
    double maxGapMs = 0;
    for (auto _ : state) {
        Clock::time_point last = Clock::now();
        PhotoRestore::Run run;
        run.threads = Bench::threadsOf(state.range(0));
        run.progress = [&](int) {
            const Clock::time_point now = Clock::now();
            maxGapMs = std::max(maxGapMs, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        };
        std::string error;
        if (!PhotoRestore::restore(source.constBits(), out.bits(), source.width(), source.height(), model(), run, error))
            state.SkipWithError(error.c_str());
        maxGapMs = std::max(maxGapMs, std::chrono::duration<double, std::milli>(Clock::now() - last).count());
        benchmark::DoNotOptimize(out.constBits());
    }
    cv::setNumThreads(-1);
    Bench::report(state, source, memcpySec);
    state.counters["maxGapMs"] = maxGapMs;
    state.counters["peakMiB"] = peakMiB();
    state.counters["runGrowthMiB"] = peakMiB() - before;
}
BENCHMARK(BM_Restore)->ArgNames({"threads"})->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A model whose fill costs most: Telea inpainting over all the damage, grown as far as a model
// may grow it, at the widest radius.
const PhotoRestore::Model &costlyFillModel()
{
    static const PhotoRestore::Model m = [] {
        PhotoRestore::Model costly = model();
        costly.inpaintMethod = 0;
        costly.inpaintRadius = 32;
        costly.maskGrow = 8;
        return costly;
    }();
    return m;
}

static void BM_RestoreCancel(benchmark::State &state)
{
    const QImage &source = photo();
    const PhotoRestore::Model &used = state.range(0) ? costlyFillModel() : model();
    QImage out(source.size(), QImage::Format_RGBA8888);
    double stopMs = 0;
    for (auto _ : state) {
        std::atomic<bool> cancel{false};
        Clock::time_point cancelled;
        PhotoRestore::Run run;
        run.cancel = &cancel;
        run.progress = [&](int percent) {
            if (percent >= 25 && !cancel) {
                cancelled = Clock::now();
                cancel = true;
            }
        };
        std::string error;
        const bool done =
            PhotoRestore::restore(source.constBits(), out.bits(), source.width(), source.height(), used, run, error);
        const Clock::time_point returned = Clock::now();
        if (done || !cancel)
            state.SkipWithError("finished before the cancel");
        stopMs = std::chrono::duration<double, std::milli>(returned - cancelled).count();
    }
    state.counters["stopMs"] = stopMs;
}
BENCHMARK(BM_RestoreCancel)->ArgNames({"costlyFill"})->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
