// Feeds arbitrary bytes to the ".cube" text reader and the ".cube.bin" reader.
#include "imagefiles/cubelut.h"
#include "presets/records/lutpreset.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <sstream>

// Each input goes through three readers in turn, whatever the earlier ones returned; the one
// explicit check traps on an accepted binary table whose size is below 2.
static void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Wraps the fuzzer's buffer without copying it, so bytes is valid only during this call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));

    CubeLUT cube;
    if (cube.LoadCubeFile(bytes) == CubeLUT::OK) {
        std::ostringstream out;
        cube.StoreCubeFile(out);
        cube.normalizeDomain();
    }

    LutPreset text;
    text.loadCubeText(bytes, QStringLiteral("fuzz.cube"));

    QBuffer buffer;
    // The data must be set before open, as QBuffer ignores setData on an open device.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    LutPreset binary;
    if (binary.loadBinary(buffer, QStringLiteral("fuzz.cube.bin")) && binary.size() < 2)
        __builtin_trap();
    return 0;
}
