// Effect files (the effect library's and the RAW presets', which share the reader) as the
// effects loader takes them: the file check and JSON reading, then the effect built over a
// small preview source and rendered.
#define FUZZ_WIDGETS
// Qt's JSON parser loses memory on an object with a repeated key whose value is an array
// or object ({"a":[1],"a":[2]}), with none of our code involved.
#define FUZZ_LEAK_SUPPRESSIONS "leak:libQt5Core.so.5\n"
#include "fuzzfile.h"

#include "engine/loaders/effectsloader.h"

#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzFile::write(data, size, QStringLiteral("json"));
    QJsonObject json;
    if (path.isEmpty() || !readEffectFile(path, json))
        return 0;
    static EffectPreviewRenderer renderer(1);
    static const QImage source = [] {
        QImage image(24, 16, QImage::Format_RGB888);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x * 10, y * 15, 255 - x * 5));
        return image;
    }();
    const Preset start;
    ImageSet images;
    images[2] = source;
    Effect effect;
    renderer.build(effect, json, start, start, images, QSize(240, 160), 0.1f, QThread::InheritPriority);
    if (effect.preview.size() != source.size())
        __builtin_trap();
    return 0;
}
