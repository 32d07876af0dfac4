// A text style file as the style loader reads it from the user's style folder: size
// check, JSON, the label record and the preview drawn over the style's background.
#define FUZZ_WIDGETS
// Qt's JSON parser loses memory on an object with a repeated key whose value is an array
// or object ({"a":[1],"a":[2]}), with none of our code involved.
#define FUZZ_LEAK_SUPPRESSIONS "leak:libQt5Core.so.5\n"
#include "fuzzfile.h"

#include "engine/loaders/labelpresetloader.h"

namespace {
// The loader's pass, run on this thread.
struct Loader : LabelPresetLoader {
    using LabelPresetLoader::run;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = QDir(LabelPresetLoader::userFolder()).filePath(QStringLiteral("1.json"));
    if (!FuzzFile::writeTo(path, data, size))
        return 0;
    Loader loader;
    loader.run();
    if (loader.previews.size() != loader.styles.size() || loader.styles.size() > 1)
        __builtin_trap();
    return 0;
}
