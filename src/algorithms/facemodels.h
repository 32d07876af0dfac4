#pragma once
// The two face models: the frontal face detector and the 68-point shape
// predictor. The library types stay inside facemodels.cpp.
#include <QImage>
#include <QPoint>
#include <QString>
#include <QVector>

#include <memory>

class FaceModels
{
public:
    FaceModels();
    ~FaceModels();
    FaceModels(const FaceModels &) = delete;
    FaceModels &operator=(const FaceModels &) = delete;

    // Reads the shape predictor from path and builds the detector (whatever
    // became of the predictor). Returns the error messages, empty on success.
    QString load(const QString &path);
    // Both models are usable.
    bool loaded() const;

    // Faces of an 8-bit grey image: one point list per detected rectangle, in the
    // detector's order, each as many points as the predictor gave. Throws the
    // library's std::exception subclasses.
    QVector<QVector<QPoint>> detect(const QImage &grey) const;

private:
    struct Models;
    std::unique_ptr<Models> d;
};
