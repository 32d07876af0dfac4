#include "algorithms/colorize/colorize.h"
#include "benchapp.h"
#include "benchreport.h"
#include "mininet.h"
#include "platform/apppaths.h"
#include "syntheticphoto.h"

#include <QTemporaryDir>

#include <opencv2/core.hpp>

// The built-in colouriser on the 24 MP photograph with the mini network: the network runs
// on 224 x 224, so the time is the full-size Lab conversions, resizes and copies.
// Argument: OpenCV threads (0 = all).
namespace {
const QImage &photo()
{
    static const QImage img = Bench::syntheticPhoto().convertToFormat(QImage::Format_RGB888);
    return img;
}
}

static void BM_ColorizeNetwork(benchmark::State &state)
{
    static const bool installed =
        MiniNet::install(AppPaths::userDataPath() + QStringLiteral("/models"), MiniNet::biases(120, 5));
    if (!installed) {
        state.SkipWithError("mini network not written");
        return;
    }
    const int threads = Bench::threadsOf(state.range(0));
    cv::setNumThreads(threads);
    const QImage &src = photo();
    QImage out = Colorize::colorize(src);
    if (out.size() != src.size()) {
        state.SkipWithError("colouriser failed");
        return;
    }
    const double memcpySec = Bench::memcpySeconds(size_t(src.sizeInBytes()));
    for (auto _ : state) {
        out = Colorize::colorize(src);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.counters["threads"] = threads;
    Bench::report(state, src, memcpySec);
}
BENCHMARK(BM_ColorizeNetwork)
    ->ArgNames({"threads"})
    ->Arg(1)
    ->Arg(8)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

int main(int argc, char **argv)
{
    // The network's files go into a throw-away home, not the user's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("XDG_DATA_HOME");
    return Bench::runWithApplication(argc, argv, home.path());
}
