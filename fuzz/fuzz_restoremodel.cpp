// The restoration model file through its loader; a model it accepts then restores a small
// picture, which must end within its time budget whatever the values.
#include "fuzzfile.h"

#include "restore/photorestore.h"
#include "restore/restorebudget.h"
#include "restore/restoremodel.h"

#include <vector>

// Writes the input to a file and, once the loader accepts it, restores a fixed 40 by 28 picture on
// one thread; the result is not inspected, so only a crash, sanitizer report or timeout counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzFile::write(data, size, QStringLiteral("dat"));
    if (path.isEmpty())
        return 0;
    PhotoRestore::Model model;
    std::string error;
    if (!PhotoRestore::loadModel(QFile::encodeName(path).toStdString(), model, error))
        return 0;
    constexpr int Width = 40, Height = 28;
    static const std::vector<unsigned char> picture = [] {
        std::vector<unsigned char> p(size_t(Width) * Height * 4);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                unsigned char *px = &p[(size_t(y) * Width + x) * 4];
                // Near-white marks: a vertical line at x = 17 and diagonals where x + y is 0, 23
                // or 46.
                const bool scratch = x == 17 || (x + y) % 23 == 0;
                // Stays within a byte: red peaks at 60 + 39 * 3 = 177, green at 158.
                px[0] = scratch ? 250 : uchar(60 + x * 3);
                px[1] = scratch ? 248 : uchar(50 + y * 4);
                px[2] = scratch ? 245 : uchar((x * y) & 0x7f);
                px[3] = 255;
            }
        return p;
    }();
    std::vector<unsigned char> out(picture.size());
    PhotoRestore::Run run;
    run.threads = 1;
    PhotoRestore::RunGuard guard(Width, Height, nullptr);
    // Attach before restore, which gets the guard only through run.
    guard.attach(run);
    PhotoRestore::restore(picture.data(), out.data(), Width, Height, model, run, error);
    return 0;
}
