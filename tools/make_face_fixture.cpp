// Writes the landmarks of the one-face fixture (the astronaut photograph cropped
// to 100, 0, 300 x 300) as fractions of the crop, so the mask tests need no model.
// The output is committed; rerun after a change of the detection:
//
//   cmake --build build --target make_face_fixture
//   build/bin/make_face_fixture .fixtures/skimage/astronaut.png tests/tools/astronaut_face.json
#include "algorithms/facemodels.h"
#include "algorithms/facerecognize.h"

#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_face_fixture <astronaut.png> <output.json>\n");
        return 2;
    }
    const QImage crop = QImage(QString::fromLocal8Bit(argv[1])).copy(100, 0, 300, 300);
    FaceModels models;
    const QString error = models.load(FaceRecognize::modelFile());
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Recognizer recognizer;
    recognizer.setInput(&models, crop);
    recognizer.detect(QSize(Recognizer::FitSize, Recognizer::FitSize));
    if (recognizer.faces.size() != 1) {
        std::fprintf(stderr, "expected one face, found %d\n", int(recognizer.faces.size()));
        return 1;
    }
    QJsonArray points;
    for (const QPointF &p : recognizer.faces.first().landmarks)
        points.append(QJsonArray{p.x(), p.y()});
    QJsonObject json;
    json.insert(QStringLiteral("source"), QStringLiteral("astronaut.png cropped to 100, 0, 300 x 300"));
    json.insert(QStringLiteral("landmarks"), points);
    QSaveFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(json).toJson(QJsonDocument::Indented)) < 0
        || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
