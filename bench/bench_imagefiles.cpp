#include "imagereader.h"
#include "rawreader.h"
#include "syntheticphoto.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
QString rawFixture() { return QDir(QStringLiteral(TESSALY_FIXTURES_DIR)).filePath(QStringLiteral("IMG_5952.CR2")); }

QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The 24 MP photograph written once as a JPEG of quality 90.
QString photoJpeg()
{
    static const QString path = [] {
        const QString p = tempDir().filePath(QStringLiteral("photo.jpg"));
        ImageReader().save(Bench::syntheticPhoto(), p, 90, ImageMetadata());
        return p;
    }();
    return path;
}
} // namespace

// Decoding the camera RAW fixture to the working picture.
static void BM_OpenRaw(benchmark::State &state)
{
    RawReader reader;
    QImage image;
    for (auto _ : state) {
        if (!reader.open(rawFixture(), image)) {
            state.SkipWithError("cannot decode the RAW fixture");
            return;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["MP"] = Bench::megapixels(image);
}
BENCHMARK(BM_OpenRaw)->Unit(benchmark::kMillisecond);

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
    state.counters["MP/s"] = benchmark::Counter(Bench::megapixels(photo) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteJpeg24MP)->Unit(benchmark::kMillisecond);

// Reading a 24 MP JPEG's metadata the way the reader thread does (full load, tiny carrier, tags).
static void BM_ReadJpeg24MP(benchmark::State &state)
{
    const QString path = photoJpeg();
    for (auto _ : state) {
        ImageMetadata m;
        if (!ImageReader::readFile(path, m)) {
            state.SkipWithError("cannot read the JPEG");
            return;
        }
        benchmark::DoNotOptimize(m.bitmap.get());
    }
    state.counters["MP/s"] = benchmark::Counter(24.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadJpeg24MP)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The decoders' timing lines would drown the table.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
