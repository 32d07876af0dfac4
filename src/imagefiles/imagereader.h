#pragma once
// Reading a photograph's metadata with FreeImage and writing edited pictures with it.
#include <FreeImage.h>

#include <QImage>
#include <QMap>
#include <QSize>
#include <QString>
#include <QThread>
#include <QVector>

#include <atomic>
#include <memory>

// A FreeImage bitmap that is unloaded when its last owner lets go.
using FreeImageBitmap = std::shared_ptr<FIBITMAP>;
FreeImageBitmap adoptFreeImage(FIBITMAP *bitmap);

// What one read found out about a photograph. The Engine keeps a copy with each
// document so that a save writes the metadata of the file the document came from.
struct ImageMetadata
{
    QMap<QString, QString> metadata;  // displayable values by key ("FNumber", "Make", ...)
    QString artist;                   // "Artist" tag
    QString comment;                  // "XPComment" tag
    int dpi = -1;                     // resolution; written on save when positive
    int thumbnailWidth = -1;          // width of the embedded thumbnail, -1 = none
    FreeImageBitmap bitmap;           // 8 x 8 copy carrying every metadata model; null after a failed read
};

// Loads a file with the format found from its content, else from its name; null when
// FreeImage cannot identify or read it.
FIBITMAP *loadFreeImage(const QString &path, int flags);
// Writes a bitmap in the format its file name asks for; the file is replaced atomically.
bool saveFreeImage(FIBITMAP *bitmap, const QString &path, int flags);

// "1/N" for fractions below one, otherwise the decimal quotient.
QString formatRational(int numerator, int denominator);
// An f-number snapped to the standard aperture scale.
QString fNumberText(float value);

class ImageReader : public QThread
{
    Q_OBJECT
public:
    explicit ImageReader(QObject *parent = nullptr);
    ~ImageReader() override;

    void setFileName(const QString &path);

    // The result of the last read (with the keys the Engine added), to be kept with the document.
    ImageMetadata source() const;
    // Takes what a read found, as run() does: the fields, and the entries added to metadata.
    void adopt(const ImageMetadata &read);
    // Stores the "Resolution" entry: the size of the opened photograph (the document's original image).
    void setResolution(const QSize &size);

    // Writes a picture shown in display orientation, with the metadata of the photograph it was
    // made from. Honours deleteMetadata. False when nothing was written.
    bool save(const QImage &image, const QString &path, int flags, const ImageMetadata &source) const;
    // The bitmap that save() writes for a format: pixels in the orientation the file will be
    // read in, the source's metadata (unless dropped), thumbnail and resolution.
    FreeImageBitmap outputBitmap(const QImage &image, FREE_IMAGE_FORMAT fif, const ImageMetadata &source) const;

    // The reading steps behind run(), usable without the thread. False when the file cannot be read.
    static bool readFile(const QString &path, ImageMetadata &out);
    // Collects the known tags of every metadata model of a bitmap into out.
    static void readTags(FIBITMAP *bitmap, ImageMetadata &out);
    // Makes the source's colour profile describe the decoded pixels: none for a developed RAW
    // file (sRGB), else the decoder's when FreeImage found none in the file.
    static void settleColourProfile(ImageMetadata &source, const QColorSpace &decoded, bool developed);

    static const QVector<double> &standardFNumbers();

    QMap<QString, QString> metadata;
    QString artist;
    QString comment;
    std::atomic<bool> deleteMetadata{false};
    int dpi = -1;
    FreeImageBitmap bitmap;
    int thumbnailWidth = -1;
    QString fileName;

signals:
    void fillMeta();

protected:
    void run() override;
};
