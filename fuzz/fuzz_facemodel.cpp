// The face landmark model file ("faces.dat" in the per-user data folder) through the
// models' loader, and a search on a small picture with what was loaded.
#include "fuzzfile.h"

#include "algorithms/facemodels.h"

#include <QImage>

namespace {
// The first load decodes the library's built-in detector (seconds under the sanitizers):
// done before the first input so that its time is not counted against it.
const bool warmedUp = (FaceModels().load(QString()), true);
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzFile::write(data, size, QStringLiteral("dat"));
    if (path.isEmpty())
        return 0;
    FaceModels models;
    models.load(path);
    if (!models.loaded())
        return 0;
    static const QImage picture = [] {
        QImage image(64, 64, QImage::Format_Grayscale8);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.scanLine(y)[x] = uchar((x * 7 + y * 3) & 0xff);
        return image;
    }();
    try {
        models.detect(picture);
    } catch (const std::exception &) {
    }
    return 0;
}
