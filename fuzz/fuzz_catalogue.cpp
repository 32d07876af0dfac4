// The picture catalogues (stickers, cliparts, toning textures): the clipart panel's
// category list "order.dat", and a picture of a category folder through the catalogue
// loader's thumbnail pass. The first byte picks: 0 the category list; else the picture,
// its suffix (bits 1-2) and the loader's fit (bit 3).
#define FUZZ_WIDGETS
#include "fuzzfile.h"

#include "engine/loaders/tonetexturesloader.h"
#include "gui/panels/composition/clipartwidget.h"
#include "gui/widgets/combobox.h"

namespace {
// The loader's pass, run on this thread.
struct Loader : ToneTexturesLoader {
    using ToneTexturesLoader::run;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const QString root = FuzzFile::home().filePath(QStringLiteral("catalogue/"));
    if (data[0] == 0) {
        const QString path = root + QStringLiteral("order.dat");
        if (!FuzzFile::writeTo(path, data + 1, size - 1))
            return 0;
        ClipartWidget::setOrderFile(path);
        ClipartWidget panel;
        ClipartWidget::setOrderFile(QString());
        if (panel.form().categoryBox->count() > int(size))
            __builtin_trap();
        QImage preview(144, 96, QImage::Format_ARGB32);
        preview.fill(Qt::red);
        panel.addPreview(preview, QStringLiteral("cliparts/Kids/1.png"), QStringLiteral("Kids"));
        return 0;
    }
    static const char *const Suffixes[] = {"gif", "png", "jpeg", "jpg"};
    const QString path = root + QStringLiteral("pictures/Kids/1.") + QLatin1String(Suffixes[(data[0] >> 1) & 3]);
    QDir(root + QStringLiteral("pictures/Kids")).removeRecursively();
    if (!FuzzFile::writeTo(path, data + 1, size - 1))
        return 0;
    Loader loader;
    loader.folder = root + QStringLiteral("pictures/");
    loader.keepAspect = data[0] & 8;
    loader.previewWidth = 144;
    loader.run();
    if (loader.textures.size() > 1 || (loader.textures.size() == 1 && loader.textures[0].preview.isNull()))
        __builtin_trap();
    return 0;
}
