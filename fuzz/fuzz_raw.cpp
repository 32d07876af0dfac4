// Camera RAW files through the RAW decoder. The first byte picks the file name's suffix.
#include "engine/engine.h"
#include "fuzzfile.h"
#include "imagefiles/rawreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzFile::writeWithSuffix(data, size, Engine::rawFormats());
    if (path.isEmpty())
        return 0;
    QImage image;
    RawReader raw;
    if (raw.open(path, image) && image.isNull())
        __builtin_trap();
    return 0;
}
