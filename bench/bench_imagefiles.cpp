/*
 * Times the file side of the program: decoding a camera RAW, encoding a JPEG, decoding a JPEG, and
 * reading only a JPEG's metadata. The JPEG benchmarks work in one temporary folder, where the
 * input photo is written on first use and then shared by the two that read it. Inputs are prepared
 * before the timed loops, and a failed read or write ends that benchmark with an error instead of
 * a figure.
 */
#include "imagefiles/imagereader.h"
#include "imagefiles/rawreader.h"
#include "syntheticphoto.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <omp.h>

namespace {
QString rawFixture() { return QDir(QStringLiteral(TESSALY_FIXTURES_DIR)).filePath(QStringLiteral("IMG_5952.CR2")); }

QTemporaryDir &tempDir()
{
    // A function-local static, so the folder lasts until the process exits and is then removed
    // with its files.
    static QTemporaryDir dir;
    return dir;
}

// The 24 MP photograph written once as a JPEG of quality 90.
QString photoJpeg()
{
    // The static's initialiser runs once, so the slow encoding happens on the first call and later
    // calls only return the path. Callers fetch the path before their loop to keep this out of the
    // timing.
    static const QString path = [] {
        const QString p = tempDir().filePath(QStringLiteral("photo.jpg"));
        ImageReader().save(Bench::syntheticPhoto(), p, 90, ImageMetadata());
        return p;
    }();
    return path;
}
} // namespace

// Decoding the camera RAW fixture to the working picture; argument: threads (0 = all).
static void BM_OpenRaw(benchmark::State &state)
{
    const int threads = state.range(0) > 0 ? int(state.range(0)) : omp_get_num_procs();
    omp_set_num_threads(threads);
    RawReader reader;
    QImage image;
    for (auto _ : state) {
        if (!reader.open(rawFixture(), image)) {
            state.SkipWithError("cannot decode the RAW fixture");
            return;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    // Read after the loop, when image still holds the last decoded picture.
    state.counters["MP"] = Bench::megapixels(image);
    state.counters["threads"] = threads;
    // The OpenMP thread count outlives this function, so it is put back to all processors for the
    // benchmarks that follow.
    omp_set_num_threads(omp_get_num_procs());
}
BENCHMARK(BM_OpenRaw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Writing a 24 MP picture as JPEG through FreeImage (conversion, encoding, atomic write).
static void BM_WriteJpeg24MP(benchmark::State &state)
{
    const QImage photo = Bench::syntheticPhoto();
    const QString path = tempDir().filePath(QStringLiteral("written.jpg"));
    ImageReader writer;
    for (auto _ : state) {
        if (!writer.save(photo, path, 90, ImageMetadata())) {
            state.SkipWithError("cannot write the JPEG");
            return;
        }
    }
    // A rate counter is the total divided by the elapsed time: 10 iterations of 24 MP in 2 s give
    // 120 MP/s. Without UseRealTime that time is CPU time, so waiting for the disk does not lower
    // the figure.
    state.counters["MP/s"] = benchmark::Counter(Bench::megapixels(photo) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteJpeg24MP)->Unit(benchmark::kMillisecond);

// Decoding a 24 MP JPEG with FreeImage.
static void BM_DecodeJpeg24MP(benchmark::State &state)
{
    const QString path = photoJpeg();
    for (auto _ : state) {
        // The bitmap belongs to the loop body, so releasing it is part of each timed iteration.
        FreeImageBitmap bitmap = adoptFreeImage(loadFreeImage(path, 0));
        if (!bitmap) {
            state.SkipWithError("cannot decode the JPEG");
            return;
        }
        benchmark::DoNotOptimize(FreeImage_GetBits(bitmap.get()));
    }
    state.counters["MP/s"] = benchmark::Counter(24.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeJpeg24MP)->Unit(benchmark::kMillisecond);

// Reading a 24 MP JPEG's metadata the way the reader thread does (header, carrier, tags).
static void BM_ReadJpeg24MP(benchmark::State &state)
{
    const QString path = photoJpeg();
    for (auto _ : state) {
        // A fresh record for each pass, so nothing read earlier is carried over.
        ImageMetadata m;
        if (!ImageReader::readFile(path, m)) {
            state.SkipWithError("cannot read the JPEG");
            return;
        }
        benchmark::DoNotOptimize(m.bitmap.get());
    }
}
BENCHMARK(BM_ReadJpeg24MP)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // The decoders' timing lines would drown the table.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // Initialize removes the flags it knows from argv; whatever is left is then reported as
    // unrecognised and ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
