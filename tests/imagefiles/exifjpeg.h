#pragma once
// Builds JPEG files with a hand-made EXIF block, for the metadata tests.
#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>
#include <QVector>

struct FIBITMAP;

namespace ExifJpeg {

// One IFD entry; data holds the value bytes (little endian), count the number of values.
struct Entry
{
    quint16 tag;
    quint16 type;
    quint32 count;
    QByteArray data;
};

Entry shortValue(quint16 tag, quint16 value);
Entry rational(quint16 tag, quint32 numerator, quint32 denominator);
Entry srational(quint16 tag, qint32 numerator, qint32 denominator);
Entry ascii(quint16 tag, const QByteArray &text);
Entry utf16Bytes(quint16 tag, const QString &text);  // "XP" tags: BYTE array of UTF-16LE

enum Tag : quint16 {
    Make = 0x010F, Model = 0x0110, Orientation = 0x0112, DateTime = 0x0132, Artist = 0x013B,
    ExposureTime = 0x829A, FNumber = 0x829D, ISOSpeedRatings = 0x8827, FocalLength = 0x920A,
    XPComment = 0x9C9C
};

// A little-endian TIFF structure: IFD0 and, when exif is not empty, an EXIF IFD.
QByteArray tiff(QVector<Entry> ifd0, QVector<Entry> exif);
// tiffBytes with an IFD1 after its other IFDs that holds thumbnail (JPEG bytes) as EXIF keeps it.
QByteArray withThumbnail(QByteArray tiffBytes, const QByteArray &thumbnail);
// JPEG bytes of image with an APP1 EXIF segment holding tiffBytes right after SOI.
QByteArray jpeg(const QImage &image, const QByteArray &tiffBytes);
// One IPTC dataset: tag 0x1C, record, dataset, big-endian length, value.
QByteArray iptcDataset(quint8 record, quint8 dataset, const QByteArray &value);
// Photoshop image resources holding one raw thumbnail (resource 0x040C) of that width, 12
// pixels high, as a TIFF's tag 34377 keeps them (its rows cut to 4 KiB); its header gives
// bits a pixel, its rows are laid out for 24.
QByteArray photoshopThumbnail(quint32 width, quint16 bits = 24);
// JPEG bytes with an APP13 segment holding the IPTC datasets, right after SOI.
QByteArray withIptc(const QByteArray &jpegBytes, const QByteArray &datasets);
// A TIFF file, big-endian when big, made by "Vekcam" with an EXIF and a GPS IFD and further
// IFD0 entries (entries given as for the other helpers, little endian), holding picture as
// 8-bit RGB, or 2 x 2 grey pixels without one.
QByteArray tiffFile(bool big, const QVector<Entry> &exif, const QVector<Entry> &gps, QVector<Entry> ifd0 = {},
                    const QImage &picture = {});
// A model's tags by number: type (2 bytes), count (4 bytes), then the value bytes.
QMap<quint16, QByteArray> modelTags(FIBITMAP *bitmap, int model);  // model: a FREE_IMAGE_MDMODEL
bool write(const QString &path, const QByteArray &bytes);

} // namespace ExifJpeg
