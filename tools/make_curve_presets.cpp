// Writes the shipped curve presets data/curvePresets/N.json through
// CurvePreset::toJson, so their keys stay those the curves panel reads. The
// output is committed; rerun after a change:
//
//   cmake --build build --target make_curve_presets && build/bin/make_curve_presets .
//
// The argument is the source tree.
#include "presets/records/curvepreset.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>

namespace {
struct Row {
    const char *name;
    QVector<QPointF> rgb, r, g, b;
};

QVector<QPointF> line() { return {QPointF(0, 0), QPointF(1, 1)}; }
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_curve_presets <source tree>\n");
        return 2;
    }
    // The function search names the first three by number (1 contrast, 2 lighter, 3 darker).
    const Row rows[] = {
        {"Increase contrast", {{0, 0}, {0.25, 0.18}, {0.75, 0.82}, {1, 1}}, line(), line(), line()},
        {"Increase brightness", {{0, 0}, {0.45, 0.6}, {1, 1}}, line(), line(), line()},
        {"Decrease brightness", {{0, 0}, {0.55, 0.4}, {1, 1}}, line(), line(), line()},
        {"Decrease contrast", {{0, 0.06}, {0.25, 0.3}, {0.75, 0.7}, {1, 0.94}}, line(), line(), line()},
        {"In blue tones", line(), {{0, 0}, {0.5, 0.42}, {1, 0.95}}, {{0, 0}, {0.5, 0.47}, {1, 1}},
         {{0, 0.08}, {0.5, 0.6}, {1, 1}}},
        {"Vanilla effect", {{0, 0.05}, {0.5, 0.55}, {1, 0.97}}, {{0, 0.04}, {0.5, 0.54}, {1, 1}},
         {{0, 0.02}, {0.5, 0.52}, {1, 0.98}}, {{0, 0}, {0.5, 0.44}, {1, 0.88}}},
        {"Separate toning", line(), {{0, 0}, {0.3, 0.26}, {0.7, 0.76}, {1, 1}}, line(),
         {{0, 0}, {0.3, 0.36}, {0.7, 0.66}, {1, 1}}},
        {"Negative", {{0, 1}, {1, 0}}, line(), line(), line()},
    };
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("data/curvePresets"));
    QDir().mkpath(folder);
    int number = 1;
    for (const Row &row : rows) {
        CurvePreset curves;
        curves.rgb = row.rgb;
        curves.r = row.r;
        curves.g = row.g;
        curves.b = row.b;
        QJsonObject object;
        object.insert(QStringLiteral("name"), QLatin1String(row.name));
        CurvePreset::toJson(object, curves);
        QSaveFile file(QDir(folder).filePath(QString::number(number++) + QStringLiteral(".json")));
        if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(object).toJson(QJsonDocument::Indented)) < 0
            || !file.commit()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
