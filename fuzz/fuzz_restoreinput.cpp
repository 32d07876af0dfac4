// The bitmap handed to the restore program, through the program's reader.
#include "fuzzfile.h"

#include "restore/restoreinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzFile::write(data, size, QStringLiteral("bmp"));
    if (path.isEmpty())
        return 0;
    QString why;
    const QImage image = PhotoRestore::readInputBitmap(path, why);
    if (!image.isNull())
        (void)image.convertToFormat(QImage::Format_RGBA8888);
    return 0;
}
