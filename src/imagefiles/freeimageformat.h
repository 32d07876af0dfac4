#pragma once
// Which of FreeImage's readers may parse a file.
#include <QString>

#include <FreeImage.h>

// FreeImage's format of the file at path: RAW when named as a camera RAW file and LibRaw
// takes it, else by the signature of the common picture formats, else by the suffix when that
// format's own check accepts the file; FIF_UNKNOWN for any other. FreeImage_GetFileType
// instead asks every reader in turn, and its RAW reader hands whatever the others refuse to
// LibRaw, which takes a photograph out of any file of certain lengths and writes out of
// bounds on some hostile ones. A file that cannot be read goes by its name.
FREE_IMAGE_FORMAT freeImageFileFormat(const QString &path);
