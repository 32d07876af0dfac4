#pragma once
// Decodes the photo being opened on a worker thread, within the open limits: the picture
// reduced to the working size, upright, with the file's metadata. The GUI thread follows
// its progress, may cancel it, and takes the result once the thread has finished.
#include "imagefiles/decodecontrol.h"
#include "imagefiles/imagereader.h"

#include <QImage>
#include <QImageIOHandler>
#include <QString>
#include <QThread>

struct DecodedPhoto
{
    QString path;
    QImage image;             // Format_RGB888, oriented; null when the file was refused or unreadable
    bool reduced = false;     // scaled down to the working size
    bool cancelled = false;
    QString why;              // why the file could not be opened
    ImageMetadata metadata;   // what FreeImage read from the file (empty when it could not)
    bool metadataRead = false;
    // Measured here so that the GUI thread need not go over the whole photo again.
    int contrastMean = 127;   // ContrastPreset::computeMean of image
    QImage histogramSource;   // HistogramWidget::reducedSource of image
};

class PhotoDecoder : public QThread
{
    Q_OBJECT
public:
    explicit PhotoDecoder(QObject *parent = nullptr);
    // Cancels a running decode and waits for it.
    ~PhotoDecoder() override;

    // Starts decoding path; false (nothing started) while the previous decode still runs.
    bool decode(const QString &path);
    // Asks the running decode to stop; its result reads cancelled.
    void cancel() { m_control.cancel(); }
    int percent() const { return m_control.percent(); }
    // The result of the last decode once the thread has finished; empty afterwards.
    DecodedPhoto takeResult();

    // The decode itself, on the calling thread.
    static DecodedPhoto decodeFile(const QString &path, DecodeControl &control);
    // A decoded picture (not a developed RAW one) turned upright: by the orientation in the
    // file's metadata, else by the one its format declared to the reader (a TIFF's).
    static QImage upright(const QImage &stored, const ImageMetadata &metadata,
                          QImageIOHandler::Transformations declared);

protected:
    void run() override;

private:
    DecodeControl m_control;
    QString m_path;
    DecodedPhoto m_result;
};
