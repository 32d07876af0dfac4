#include "algorithms/facemodels.h"

#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_processing/shape_predictor.h>
#include <dlib/serialize.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

struct FaceModels::Models {
    dlib::frontal_face_detector detector;
    dlib::shape_predictor predictor;
    bool predictorLoaded = false;
    bool detectorBuilt = false;
};

namespace {
// The published model is about 100 MB.
constexpr std::streamoff MaxModelBytes = 512LL * 1024 * 1024;

std::string readModel(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw dlib::serialization_error("Unable to open " + path + " for reading.");
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0 || size > MaxModelBytes)
        throw dlib::serialization_error("The file " + path + " is too large for a shape predictor.");
    std::string bytes(size_t(size), '\0');
    file.seekg(0);
    if (!file.read(&bytes[0], size))
        throw dlib::serialization_error("Unable to read " + path + ".");
    return bytes;
}

// The predictor indexes with the file's numbers unchecked: every split must name
// one of its cascade's feature pixels, every anchor a part of the shape, and every
// tree must be complete with leaves of the shape's size.
void checkModel(std::istream &in)
{
    int version = 0;
    dlib::matrix<float, 0, 1> initialShape;
    std::vector<std::vector<dlib::impl::regression_tree>> forests;
    std::vector<std::vector<unsigned long>> anchors;
    std::vector<std::vector<dlib::vector<float, 2>>> deltas;
    dlib::deserialize(version, in);
    if (version != 1)
        return; // the predictor's own reading refuses it
    dlib::deserialize(initialShape, in);
    dlib::deserialize(forests, in);
    dlib::deserialize(anchors, in);
    dlib::deserialize(deltas, in);
    const auto refuse = [](const char *what) {
        throw dlib::serialization_error(std::string("Error deserializing object of type dlib::shape_predictor: ")
                                        + what);
    };
    const unsigned long values = static_cast<unsigned long>(initialShape.size());
    if (values % 2 != 0)
        refuse("the shape has an odd number of values.");
    // Points become pixel positions: a value that is not finite has none.
    const auto finite = [](const dlib::matrix<float, 0, 1> &m) {
        for (long i = 0; i < m.size(); ++i)
            if (!std::isfinite(m(i)))
                return false;
        return true;
    };
    if (!finite(initialShape))
        refuse("the shape holds a value that is not a number.");
    if (anchors.size() < forests.size() || deltas.size() < forests.size())
        refuse("a cascade level has no feature pixels.");
    for (size_t level = 0; level < forests.size(); ++level) {
        const unsigned long pixels = anchors[level].size();
        if (deltas[level].size() != pixels)
            refuse("anchors and offsets differ in number.");
        for (const unsigned long anchor : anchors[level])
            if (anchor >= values / 2)
                refuse("an anchor index is out of range.");
        for (const dlib::vector<float, 2> &delta : deltas[level])
            if (!std::isfinite(delta.x()) || !std::isfinite(delta.y()))
                refuse("an offset is not a number.");
        for (const dlib::impl::regression_tree &tree : forests[level]) {
            if (tree.leaf_values.size() != tree.splits.size() + 1)
                refuse("a tree's leaf count does not match its splits.");
            for (const dlib::impl::split_feature &split : tree.splits)
                if (split.idx1 >= pixels || split.idx2 >= pixels)
                    refuse("a split index is out of range.");
            for (const dlib::matrix<float, 0, 1> &leaf : tree.leaf_values)
                if (static_cast<unsigned long>(leaf.size()) != values || !finite(leaf))
                    refuse("a leaf does not match the shape.");
        }
    }
}
} // namespace

FaceModels::FaceModels()
    : d(new Models)
{
}

FaceModels::~FaceModels() = default;

QString FaceModels::load(const QString &path)
{
    QString errorText;
    try {
        // One read: the checked bytes are the loaded ones.
        std::istringstream in(readModel(path.toStdString()));
        checkModel(in);
        in.clear();
        in.seekg(0);
        dlib::deserialize(d->predictor, in);
        d->predictorLoaded = true;
    } catch (const dlib::serialization_error &e) {
        errorText = QString::fromLocal8Bit(e.what());
    } catch (const std::exception &e) {
        errorText = QString::fromLocal8Bit(e.what());
    }
    try {
        // The library's built-in detector is the same for every load: decoded once.
        static const dlib::frontal_face_detector builtIn = dlib::get_frontal_face_detector();
        d->detector = builtIn;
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
