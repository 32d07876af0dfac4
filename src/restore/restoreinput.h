#pragma once
// The bitmap the restore program is given: the editor hands it an uncompressed BMP file, so
// that alone is read, known by its signature, holding all its rows, under the editor's open
// limits, and only from a regular file.
#include <QImage>
#include <QString>

namespace PhotoRestore {

// The picture in the file at path, or a null image with why set.
QImage readInputBitmap(const QString &path, QString &why);

} // namespace PhotoRestore
