// Picture layers: an inserted picture and a sticker, read with their own limits through
// the open checks, then scaled for display as the view draws them. The first byte picks
// the file name's suffix among the formats a picture may have.
#define FUZZ_WIDGETS
#include "fuzzfile.h"

#include "algorithms/clipart.h"
#include "algorithms/label.h"
#include "engine/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QStringList suffixes = [] {
        QStringList list = Engine::imageFormats();
        list << QStringLiteral("svg");
        return list;
    }();
    const QString path = FuzzFile::writeWithSuffix(data, size, suffixes);
    if (path.isEmpty())
        return 0;
    static const bool rooted = (Label::setExtraStickerRoots({QFileInfo(path).absolutePath()}), true);
    (void)rooted;
    const QImage picture = Clipart::loadPicture(path);
    if (!picture.isNull()) {
        if (qint64(picture.width()) * picture.height() > Clipart::MaxPicturePixels)
            __builtin_trap();
        bool prescaled = false;
        Clipart::displayedPicture(picture, 40.0, 30.0, &prescaled);
    }
    const QImage sticker = Label::loadSticker(path);
    if (!sticker.isNull() && qint64(sticker.width()) * sticker.height() > Label::MaxStickerPixels)
        __builtin_trap();
    return 0;
}
