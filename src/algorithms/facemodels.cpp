#include "algorithms/facemodels.h"

#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_processing/shape_predictor.h>
#include <dlib/serialize.h>

#include <climits>
#include <cmath>
#include <cstdint>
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

void refuseModel(const char *what)
{
    throw dlib::serialization_error(std::string("Error deserializing object of type dlib::shape_predictor: ") + what);
}

// Reads the predictor's parts in the library's layout, taking a count only when the
// rest of the file can hold that many entries (each takes at least a byte) and the
// memory of everything read stays within a few times the file's size: a short file
// that declares millions of trees or values is refused before they are allocated.
class BoundedReader
{
public:
    explicit BoundedReader(std::istream &in)
        : m_in(in)
    {
        const std::streampos start = in.tellg();
        in.seekg(0, std::ios::end);
        m_end = in.tellg();
        in.seekg(start);
        m_budget = 4 * std::uint64_t(m_end - start) + (std::uint64_t(1) << 20);
    }

    void read(unsigned long &value) { dlib::deserialize(value, m_in); }
    void read(dlib::impl::split_feature &split) { deserialize(split, m_in); } // the type's own (found by its namespace)
    void read(dlib::vector<float, 2> &point) { dlib::deserialize(point, m_in); }
    void read(dlib::impl::regression_tree &tree)
    {
        read(tree.splits);
        read(tree.leaf_values);
    }
    void read(dlib::matrix<float, 0, 1> &column)
    {
        const std::streampos start = m_in.tellg();
        long rows = 0;
        long columns = 0;
        dlib::deserialize(rows, m_in);
        dlib::deserialize(columns, m_in);
        // Negative sizes mark the library's newer layout: both are negated when either is.
        if (rows == LONG_MIN || columns == LONG_MIN)
            refuseModel("a matrix is larger than the file.");
        if (rows < 0 || columns < 0) {
            rows = -rows;
            columns = -columns;
        }
        if (rows < 0 || columns < 0)
            refuseModel("a matrix has a negative size.");
        const std::uint64_t r = std::uint64_t(rows);
        const std::uint64_t c = std::uint64_t(columns);
        if (r > left() || c > left() || r * c > left())
            refuseModel("a matrix is larger than the file.");
        spend(r * c * sizeof(float));
        m_in.seekg(start);
        dlib::deserialize(column, m_in);
    }
    template <typename T>
    void read(std::vector<T> &items)
    {
        unsigned long count = 0;
        dlib::deserialize(count, m_in);
        if (count > left())
            refuseModel("a list is longer than the file.");
        spend(std::uint64_t(count) * sizeof(T));
        items.resize(count);
        for (T &item : items)
            read(item);
    }

private:
    std::uint64_t left() const
    {
        const std::streampos at = m_in.tellg();
        return at < 0 || at > m_end ? 0 : std::uint64_t(m_end - at);
    }
    void spend(std::uint64_t bytes)
    {
        if (bytes > m_budget)
            refuseModel("the model needs far more memory than its file's size.");
        m_budget -= bytes;
    }

    std::istream &m_in;
    std::streampos m_end;
    std::uint64_t m_budget = 0;
};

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
    BoundedReader reader(in);
    reader.read(initialShape);
    reader.read(forests);
    reader.read(anchors);
    reader.read(deltas);
    const auto refuse = refuseModel;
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
