/*
 * Builds pictures and face data for tests. The face pictures all derive from one photograph by
 * cropping, mirroring or scaling, while the gradient supplies an image without a face. A stored
 * set of landmarks gives a face without running recognition, and modelAvailable tells whether the
 * model file for recognition is there.
 */
#include "facefixtures.h"

#include "algorithms/facerecognize.h"
#include "presets/tuningvalues.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>

namespace FaceFixtures {

QImage astronaut()
{
    return QImage(TestSupport::fixture(QStringLiteral("skimage/astronaut.png"))).convertToFormat(QImage::Format_RGB888);
}

QImage oneFace() { return astronaut().copy(100, 0, 300, 300); }

QImage twoFaces()
{
    const QImage face = oneFace();
    QImage pair(face.width() * 2, face.height(), QImage::Format_RGB888);
    QPainter painter(&pair);
    painter.drawImage(0, 0, face);
    painter.drawImage(face.width(), 0, face.mirrored(true, false));
    // Painting must end before the image is returned, while the painter still exists.
    painter.end();
    return pair;
}

QImage cutFace()
{
    // Starts 100 columns further right than oneFace, so the left part of that region is missing.
    const QImage photo = astronaut();
    return photo.copy(200, 0, photo.width() - 200, photo.height());
}

QImage smallFace()
{
    return astronaut().copy(150, 20, 180, 180).scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage gradient()
{
    QImage image(400, 300, QImage::Format_RGB888);
    QPainter painter(&image);
    QLinearGradient g(0, 0, 400, 300);
    g.setColorAt(0, QColor(30, 40, 60));
    g.setColorAt(1, QColor(220, 200, 180));
    painter.fillRect(image.rect(), g);
    painter.end();
    return image;
}

QString landmarksFile() { return QStringLiteral(TESSALY_SOURCE_DIR "/tests/tools/astronaut_face.json"); }

Face storedFace()
{
    Face face;
    QFile file(landmarksFile());
    // Without the file the face comes back with no landmarks and its parts are not updated.
    if (!file.open(QIODevice::ReadOnly))
        return face;
    const QJsonArray points = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("landmarks")).toArray();
    for (const QJsonValue &v : points) {
        const QJsonArray p = v.toArray();
        face.landmarks.append(QPointF(p.at(0).toDouble(), p.at(1).toDouble()));
    }
    face.updateParts();
    return face;
}

bool modelAvailable() { return QFileInfo(FaceRecognize::systemModelPath()).isFile(); }

void setDefaultWarpWeights()
{
    // Starts from the current values so that only these two arrays change. The new values stay in
    // force for later tests in the same process.
    TuningValues t = TuningValues::current();
    const float k[7] = {0.1f, 0.1f, 0.1f, 0.2f, 0.13f, 0.04f, 0.02f};
    const float e[6] = {0.2f, 0.25f, 0.25f, 0.25f, 0.1f, 0.1f};
    std::copy(std::begin(k), std::end(k), t.facePlasticK);
    std::copy(std::begin(e), std::end(e), t.eyePlasticK);
    TuningValues::setCurrent(t);
}

} // namespace FaceFixtures
