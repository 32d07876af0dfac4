#include "algorithms/facemodels.h"

#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_processing/shape_predictor.h>
#include <dlib/serialize.h>

#include <cstring>

struct FaceModels::Models {
    dlib::frontal_face_detector detector;
    dlib::shape_predictor predictor;
    bool predictorLoaded = false;
    bool detectorBuilt = false;
};

FaceModels::FaceModels()
    : d(new Models)
{
}

FaceModels::~FaceModels() = default;

QString FaceModels::load(const QString &path)
{
    QString errorText;
    try {
        dlib::deserialize(path.toStdString()) >> d->predictor;
        d->predictorLoaded = true;
    } catch (const dlib::serialization_error &e) {
        errorText = QString::fromLocal8Bit(e.what());
    } catch (const std::exception &e) {
        errorText = QString::fromLocal8Bit(e.what());
    }
    try {
        d->detector = dlib::get_frontal_face_detector();
        d->detectorBuilt = true;
    } catch (const std::exception &e) {
        const QString message = QString::fromLocal8Bit(e.what());
        errorText = errorText.isEmpty() ? message : errorText + QLatin1Char('\n') + message;
    }
    return errorText;
}

bool FaceModels::loaded() const
{
    return d->predictorLoaded && d->detectorBuilt && d->predictor.num_parts() > 0;
}

QVector<QVector<QPoint>> FaceModels::detect(const QImage &grey) const
{
    QVector<QVector<QPoint>> result;
    if (!loaded() || grey.isNull())
        return result;
    const QImage g = grey.format() == QImage::Format_Grayscale8 ? grey : grey.convertToFormat(QImage::Format_Grayscale8);
    // Equal channels: the detector's gradients are those of the grey values.
    dlib::array2d<unsigned char> image(g.height(), g.width());
    for (int y = 0; y < g.height(); ++y)
        std::memcpy(&image[y][0], g.constScanLine(y), size_t(g.width()));
    const std::vector<dlib::rectangle> rects = d->detector(image, 0.0);
    result.reserve(int(rects.size()));
    for (const dlib::rectangle &rect : rects) {
        const dlib::full_object_detection shape = d->predictor(image, rect);
        QVector<QPoint> points;
        points.reserve(int(shape.num_parts()));
        for (unsigned long i = 0; i < shape.num_parts(); ++i)
            points.append(QPoint(int(shape.part(i).x()), int(shape.part(i).y())));
        result.append(points);
    }
    return result;
}
