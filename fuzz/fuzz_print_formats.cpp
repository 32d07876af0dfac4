// "PrintFormats.ini" as the print program reads it, and written back and read again.
#include "fuzzfile.h"
#include "vekpageformatmanager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzFile::write(data, size, QStringLiteral("ini"));
    if (path.isEmpty())
        return 0;
    PageFormatsManager formats;
    if (!formats.readFromIni(path, -1))
        return 0;
    if (formats.count() > PageFormatsManager::MaxFormats)
        __builtin_trap();
    for (int i = 0; i < formats.count(); ++i)
        formats.at(i)->getSizeInPx(-1);
    return 0;
}
