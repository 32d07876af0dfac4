#pragma once
// Camera RAW decoding with LibRaw into the 8-bit RGB picture the editor works on.
#include <QImage>
#include <QString>

class DecodeControl;
class QMutex;
class LibRaw;

class RawReader
{
public:
    // Files up to this size are buffered whole while LibRaw reads them.
    static constexpr qint64 MaxBufferedSize = 262144000;
    // After the header is read, before anything is unpacked: whether the processing
    // buffer of the size the header declares fits the open limits (logged when not).
    static bool sizeAllowed(const LibRaw &processor, const QString &path);

    // LibRaw's header parsing stamps dates with localtime(), whose result the C library
    // shares between threads: every reading of a RAW header in the process (ours and
    // FreeImage's, which uses LibRaw) and every making of an embedded JPEG preview
    // holds this lock.
    static QMutex &headerLock();
    // LibRaw's open_file under the header lock.
    static int openFile(LibRaw &processor, const QString &path);

    // Decodes a RAW file with the camera's white balance. On failure the image is left
    // unchanged, a log line names the file and the result is false. A control, when given,
    // follows the stages and stops the decode when cancelled.
    bool open(const QString &path, QImage &image, DecodeControl *control = nullptr);

    // Packs LibRaw's interleaved samples (colours x ceil(bits / 8) bytes per pixel, rows without
    // gaps) into an RGB888 image, taking the first byte of each sample; one colour gives grey.
    // dataSize is the number of sample bytes present; a null image when they do not suffice.
    static QImage LibRawImageToQImage(const uchar *data, qint64 dataSize, int width, int height, int colors, int bits);
};
