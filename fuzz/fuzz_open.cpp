// Image files through the editor's open path: the checks before decoding, Qt's decoder and the
// check after it. The first byte picks the file name's suffix.
#include "engine/engine.h"
#include "fuzzfile.h"
#include "imagefiles/openlimits.h"

#include <QImageReader>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzFile::writeWithSuffix(data, size, Engine::imageFormats());
    if (path.isEmpty())
        return 0;
    QImageReader reader(path);
    reader.setAutoTransform(false);
    if (!OpenLimits::checkBeforeDecode(reader, Engine::imageFormats()).isEmpty())
        return 0;
    const QImage image = reader.read();
    if (!image.isNull())
        OpenLimits::checkDecoded(image);
    return 0;
}
