#pragma once
// The logical screen of a GIF file. Qt sizes a GIF by its first frame but decodes it
// onto the whole screen, so size checks before decoding take the larger of the two.
#include <QByteArray>
#include <QFile>
#include <QSize>
#include <QString>

inline QSize gifScreenSize(const QString &path)
{
    QFile file(path);
    const QByteArray h = file.open(QIODevice::ReadOnly) ? file.read(10) : QByteArray();
    if (h.size() < 10 || !(h.startsWith("GIF87a") || h.startsWith("GIF89a")))
        return QSize();
    const auto le16 = [&h](int i) { return int(uchar(h[i])) | int(uchar(h[i + 1])) << 8; };
    return QSize(le16(6), le16(8));
}
