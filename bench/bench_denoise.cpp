#include "algorithms/denoise.h"
#include "algorithms/gmicthread.h"
#include "benchreport.h"
#include "syntheticphoto.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include <sys/resource.h>

// Noise reduction of the 24 MP synthetic photograph (not run in CI: minutes a run).
//  BM_DenoiseChannels: the full run, three single-channel runs at once (argument: strength).
//  BM_DenoiseJoint: one run over the three channels together, for comparison.
//  BM_DenoiseCancel: the time from Cancel until the run has stopped, one second into a run.
//  BM_Magnifier: one 175 x 175 magnifier preview at strength 50 (warm).
// Peak RSS (MiB) is reported after each benchmark.
namespace {
const QImage &photo()
{
    static const QImage img = Bench::syntheticPhoto();
    return img;
}

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

bool waitAll(const QList<GmicThread *> &threads)
{
    for (GmicThread *t : threads)
        t->wait();
    return true;
}
} // namespace

static void BM_DenoiseChannels(benchmark::State &state)
{
    const int strength = int(state.range(0));
    const double memcpySec = Bench::memcpySeconds(size_t(photo().sizeInBytes()));
    for (auto _ : state) {
        QImage work = photo().copy();
        const Denoise::Outcome outcome = Denoise::denoiseChannels(work, strength, waitAll);
        if (outcome != Denoise::Outcome::Done)
            state.SkipWithError("denoise failed");
        benchmark::DoNotOptimize(work.constBits());
    }
    Bench::report(state, photo(), memcpySec);
    state.counters["peakMiB"] = peakMiB();
}
BENCHMARK(BM_DenoiseChannels)->ArgNames({"strength"})->Arg(30)->Arg(100)->Iterations(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_DenoiseJoint(benchmark::State &state)
{
    const int strength = int(state.range(0));
    const double memcpySec = Bench::memcpySeconds(size_t(photo().sizeInBytes()));
    for (auto _ : state) {
        QImage work = photo().copy();
        if (!Denoise::denoiseJoint(work, strength))
            state.SkipWithError("denoise failed");
        benchmark::DoNotOptimize(work.constBits());
    }
    Bench::report(state, photo(), memcpySec);
    state.counters["peakMiB"] = peakMiB();
}
BENCHMARK(BM_DenoiseJoint)->ArgNames({"strength"})->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_DenoiseCancel(benchmark::State &state)
{
    double stopMs = 0;
    for (auto _ : state) {
        QImage work = photo().copy();
        const auto cancelLater = [&stopMs](const QList<GmicThread *> &threads) {
            QThread::msleep(1000);
            QElapsedTimer timer;
            timer.start();
            for (GmicThread *t : threads)
                t->cancel();
            stopMs = double(timer.elapsed());
            return false;
        };
        Denoise::denoiseChannels(work, 30, cancelLater);
    }
    state.counters["cancelMs"] = stopMs;
}
BENCHMARK(BM_DenoiseCancel)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_Magnifier(benchmark::State &state)
{
    const QImage region = photo().copy(3000, 2000, 175, 175);
    QImage warm = region;
    Denoise::denoiseJoint(warm, 50);
    for (auto _ : state) {
        QImage work = region;
        work.detach();
        Denoise::denoiseJoint(work, 50);
        benchmark::DoNotOptimize(work.constBits());
    }
}
BENCHMARK(BM_Magnifier)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
