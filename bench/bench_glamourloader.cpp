// The portrait preset loader on a 24 MP (6000 x 4000) photo with two faces and
// the six shipped presets. Reported: the base render (base_ms, the full-size
// render before any preset) and the milliseconds per preset after it
// (per_preset_ms), from runs over one and over six presets, with a memcpy of the
// photo for scale (xMemcpy of one whole run).
#include "benchapp.h"
#include "benchreport.h"
#include "engine/loaders/glamourloader.h"
#include "tools/face.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;
constexpr int Band = 3000; // the two faces side by side fill a band of this height

// The astronaut's face (one-face crop) beside its mirror image, enlarged into a 24 MP photo.
QImage photo()
{
    const QImage astronaut =
        QImage(QStringLiteral(TESSALY_FIXTURES_DIR "/skimage/astronaut.png")).convertToFormat(QImage::Format_RGB888);
    if (astronaut.isNull())
        return QImage();
    const QImage face = astronaut.copy(100, 0, 300, 300);
    QImage pair(600, 300, QImage::Format_RGB888);
    QPainter p(&pair);
    p.drawImage(0, 0, face);
    p.drawImage(300, 0, face.mirrored(true, false));
    p.end();
    QImage image(Width, Height, QImage::Format_RGB888);
    image.fill(QColor(120, 110, 100));
    QPainter q(&image);
    q.drawImage(0, (Height - Band) / 2, pair.scaled(Width, Band, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    q.end();
    return image;
}

// The stored landmarks of the crop, moved into the photo: x' = offset + scale x (scale < 0 mirrors).
Face face(double scale, double offset)
{
    QFile file(QStringLiteral(TESSALY_SOURCE_DIR "/tests/tools/astronaut_face.json"));
    Face f;
    if (!file.open(QIODevice::ReadOnly))
        return f;
    const double top = double(Height - Band) / 2 / Height, height = double(Band) / Height;
    for (const QJsonValue &v : QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("landmarks")).toArray())
        f.landmarks << QPointF(offset + scale * v.toArray().at(0).toDouble(), top + height * v.toArray().at(1).toDouble());
    f.updateParts();
    return f;
}

struct Fixture {
    QImage image;
    QVector<GlamourPreset> faces;
    QTemporaryDir one, six;
    bool ready = false;

    Fixture()
    {
        image = photo();
        if (image.isNull())
            return;
        for (Face f : {face(0.5, 0.0), face(-0.5, 1.0)}) {
            f.createMasks(image);
            GlamourPreset record;
            record.face = f;
            faces << record;
        }
        const QDir shipped(QStringLiteral(TESSALY_SOURCE_DIR "/data/perfectPortrait"));
        const QStringList files = shipped.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        QDir(one.path()).mkpath(QStringLiteral("perfectPortrait"));
        QDir(six.path()).mkpath(QStringLiteral("perfectPortrait"));
        for (int i = 0; i < files.size(); ++i) {
            QFile::copy(shipped.filePath(files.at(i)), six.filePath(QStringLiteral("perfectPortrait/") + files.at(i)));
            if (i == 0)
                QFile::copy(shipped.filePath(files.at(i)), one.filePath(QStringLiteral("perfectPortrait/") + files.at(i)));
        }
        ready = files.size() == 6 && faces.size() == 2 && !faces.first().face.faceMask.image.isNull();
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Milliseconds of one loader run over the presets under root.
double run(const QString &root, int *count)
{
    Fixture &f = fixture();
    GlamourLoader loader;
    loader.libraryRoot = root;
    loader.userRoot = root + QStringLiteral("/none");
    loader.image = f.image;
    loader.faces = f.faces;
    loader.thumbnailWidth = 135;
    QElapsedTimer clock;
    clock.start();
    loader.start();
    loader.wait();
    *count = loader.presets.size();
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

static void BM_GlamourLoader24MP(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ready) {
        state.SkipWithError("fixture photo, faces or shipped presets missing");
        return;
    }
    const double memcpySec = Bench::memcpySeconds(size_t(f.image.sizeInBytes()));
    double oneMs = 0, sixMs = 0;
    int counted = 0;
    for (auto _ : state) {
        int n1 = 0, n6 = 0;
        oneMs += run(f.one.path(), &n1);
        sixMs += run(f.six.path(), &n6);
        counted = n1 == 1 && n6 == 6 ? counted + 1 : counted;
    }
    const double iterations = double(state.iterations());
    const double perPreset = (sixMs - oneMs) / iterations / 5.0;
    state.counters["per_preset_ms"] = perPreset;
    state.counters["base_ms"] = oneMs / iterations - perPreset;
    state.counters["six_presets_ms"] = sixMs / iterations;
    state.counters["complete_runs"] = counted;
    state.counters["xMemcpy"] = sixMs / iterations / 1000.0 / memcpySec;
}
BENCHMARK(BM_GlamourLoader24MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    QTemporaryDir settings;
    return Bench::runWithApplication(argc, argv, settings.path());
}
