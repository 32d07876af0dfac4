/*
 * Measures PageLayout::drawPages for a given number of copies and threads. The photograph is
 * written once to a temporary JPEG, and the layout gets its path together with an empty image.
 * Each pass hands drawPages a new host that counts the sheets it receives, and that count scales
 * the reported throughput. Thread count and peak memory are reported beside it.
 */
#include "pagelayout.h"
#include "syntheticphoto.h"
#include "vekpageformatmanager.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <omp.h>
#include <sys/resource.h>

// Lays a 24 MP photograph out on A4 at 600 dpi, one copy per sheet (position "fit"), in save
// mode: the photo is loaded from disk, scaled into the cell and drawn on every sheet.
namespace {

double peakMemoryMb()
{
    // ru_maxrss is the highest value since the process started, so it never falls: a later
    // benchmark also shows the peak of the earlier ones.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

const QString &photoFile()
{
    static QTemporaryDir dir;
    // Declared after dir, so the directory exists before the file is written into it; the lambda
    // runs only at the first call.
    static const QString path = [] {
        const QString p = QDir(dir.path()).filePath(QStringLiteral("photo.jpg"));
        Bench::syntheticPhoto().save(p, "JPEG", 92);
        return p;
    }();
    return path;
}

class CountingHost : public PageLayout::Host
{
public:
    int sheets = 0;
    void outputPage(const QImage &sheet, bool) override
    {
        benchmark::DoNotOptimize(sheet.constBits());
        ++sheets;
    }
};

void BM_PrintLayoutA4At600(benchmark::State &state)
{
    const int copies = int(state.range(0));
    // A thread argument of 0 means one thread per processor.
    const int threads = state.range(1) > 0 ? int(state.range(1)) : omp_get_num_procs();
    omp_set_num_threads(threads);
    const QString path = photoFile();

    PageFormat a4;
    a4.formatGroup = 6;
    a4.pageUnits = PageUnits::Mm;
    a4.pageWidth = 210;
    a4.pageHeight = 297;
    PageLayout::Settings settings;
    settings.dpiIndex = 2;
    settings.orientation = 0;
    settings.marginLeft = settings.marginTop = settings.marginRight = settings.marginBottom = 5;
    settings.position = PageLayout::Fit;
    settings.copies = copies;
    settings.markers = PageLayout::MarkersNormal;
    const PageLayout::Source source{Bench::PhotoWidth, Bench::PhotoHeight, QImage(), path};

    int sheets = 0;
    for (auto _ : state) {
        CountingHost host;
        const PageLayout::Result r = PageLayout::drawPages(PageLayout::Mode::Save, &a4, settings, source, &host,
                                                           nullptr, 0);
        sheets = host.sheets;
        if (!r.error.isEmpty())
            state.SkipWithError(r.error.toUtf8().constData());
    }
    // A4 at 600 dpi in pixels: 297 / 25.4 * 600 gives 7016 and 210 / 25.4 * 600 gives 4961, about
    // 34.8 MP per sheet.
    const double sheetMp = 7016.0 * 4961.0 / 1e6;
    state.counters["sheets"] = sheets;
    state.counters["sheet MP/s"] = benchmark::Counter(sheetMp * sheets * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["threads"] = threads;
    state.counters["peak MB"] = peakMemoryMb();
    // OpenMP's thread count would otherwise stay at this run's value.
    omp_set_num_threads(omp_get_num_procs());
}

} // namespace

BENCHMARK(BM_PrintLayoutA4At600)
    ->ArgNames({"copies", "threads"})
    ->Args({12, 1})
    ->Args({12, 0})
    ->Args({99, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
