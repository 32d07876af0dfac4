// Writes the RAW development profiles into data/rawPresets/ from Preset records,
// so their keys stay those of Preset::toJson. The output is committed; rerun
// after a change:
//
//   cmake --build build --target make_raw_presets && build/bin/make_raw_presets .
//
// The argument is the source tree.
#include "presets/preset.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>
#include <functional>

namespace {
struct Profile {
    const char *file;
    const char *name;
    std::function<void(Preset &)> set;
};
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_raw_presets <source tree>\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("data/rawPresets"));
    QDir().mkpath(folder);
    const Profile profiles[] = {
        {"1_neutral", "Neutral", [](Preset &) {}},
        {"2_vivid", "Vivid", [](Preset &p) { p.saturation.value = 25; p.vibrance.value = 30; p.contrast.value = 15; }},
        {"3_portrait", "Portrait",
         [](Preset &p) { p.vibrance.value = 10; p.saturation.value = -5; p.contrast.value = -5; p.unsharpMask.amount = 10; }},
        {"4_landscape", "Landscape",
         [](Preset &p) { p.saturation.value = 15; p.vibrance.value = 20; p.contrast.value = 20; p.unsharpMask.amount = 40; }},
        {"5_low_light", "Low light", [](Preset &p) { p.contrast.value = -10; p.saturation.value = -10; }},
        {"6_monochrome", "Monochrome", [](Preset &p) { p.saturation.value = -100; p.contrast.value = 10; }},
        {"7_high_contrast", "High contrast", [](Preset &p) { p.contrast.value = 40; p.unsharpMask.amount = 30; }},
    };
    for (const Profile &profile : profiles) {
        Preset preset;
        profile.set(preset);
        QJsonObject json;
        preset.toJson(json, QSize(6000, 4000));
        json.insert(QStringLiteral("name"), QLatin1String(profile.name));
        QSaveFile file(QDir(folder).filePath(QLatin1String(profile.file) + QStringLiteral(".json")));
        if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(json).toJson()) < 0 || !file.commit()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
