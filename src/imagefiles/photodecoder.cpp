#include "imagefiles/photodecoder.h"

#include "engine/engine.h"
#include "gui/shell/histogramwidget.h"
#include "imagefiles/gifdecode.h"
#include "imagefiles/jpegdecode.h"
#include "imagefiles/openimagefile.h"
#include "core/logging.h"
#include "imagefiles/openlimits.h"
#include "imagefiles/rawreader.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

QString cancelledText() { return QCoreApplication::translate("Engine", "Opening was cancelled."); }

// The file as the image reader decodes it: reports how much of it the reader has taken and
// ends the data at every read once the decode is cancelled, so that the reader stops at its
// next read. A failed read also gives no data instead of -1, which the TIFF library takes as a
// length and clears the byte before its buffer. Unbuffered, so that no read runs ahead of the
// decode, and no file device, so that no reader maps the file and decodes past the reads (the
// TIFF reader maps files).
class ControlledFile : public QIODevice
{
public:
    ControlledFile(const QString &path, DecodeControl &control) : m_file(path), m_control(control) {}

    bool open(OpenMode mode) override
    {
        if ((mode & WriteOnly) || !m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            setErrorString(m_file.errorString());
            return false;
        }
        return QIODevice::open(mode | QIODevice::Unbuffered);
    }
    void close() override
    {
        QIODevice::close();
        m_file.close();
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_file.size(); }
    bool seek(qint64 pos) override { return QIODevice::seek(pos) && m_file.seek(pos); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_control.cancelled()) {
            setErrorString(cancelledText());
            return 0;
        }
        const qint64 read = m_file.read(data, maxSize);
        if (read < 0) {
            setErrorString(m_file.errorString());
            return 0;
        }
        if (read > 0)
            m_control.report(pos() + read, size());
        return read;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QFile m_file;
    DecodeControl &m_control;
};

} // namespace

PhotoDecoder::PhotoDecoder(QObject *parent) : QThread(parent) {}

PhotoDecoder::~PhotoDecoder()
{
    cancel();
    wait();
}

bool PhotoDecoder::decode(const QString &path)
{
    if (isRunning())
        return false;
    m_control.reset();
    m_path = path;
    m_result = DecodedPhoto();
    start();
    return true;
}

DecodedPhoto PhotoDecoder::takeResult()
{
    wait();
    DecodedPhoto out = std::move(m_result);
    m_result = DecodedPhoto();
    return out;
}

void PhotoDecoder::run() { m_result = decodeFile(m_path, m_control); }

QImage PhotoDecoder::upright(const QImage &stored, const ImageMetadata &metadata,
                             QImageIOHandler::Transformations declared)
{
    const QString orientation = metadata.metadata.value(QStringLiteral("Orientation"));
    if (!orientation.isEmpty())
        return Engine::orientImage(stored, orientation.toShort());
    return OpenImageFile::applyOrientation(stored, declared);
}

DecodedPhoto PhotoDecoder::decodeFile(const QString &path, DecodeControl &control)
{
    DecodedPhoto out;
    out.path = path;
    QElapsedTimer timer;
    timer.start();
    const bool raw = Engine::isRawFile(path);
    QImage origin;
    QString why;
    // The orientation a file declares to the general reader (a TIFF's tag), which FreeImage's
    // metadata does not give.
    QImageIOHandler::Transformations declared = QImageIOHandler::TransformationNone;
    if (raw) {
        RawReader reader;
        if (!reader.open(path, origin, &control))
            why = QCoreApplication::translate("Engine", "The RAW file cannot be decoded.");
    } else {
        QImageReader reader(path);
        why = OpenLimits::checkBeforeDecode(reader, OpenLimits::pictureFormats());
        if (why.isEmpty()) {
            // JPEG rows, and a large GIF picture's, go straight into RGB888; anything those paths
            // do not take goes to the general reader, set to the format the checks found.
            QString refusal;
            const QByteArray format = reader.format();
            const bool own = format == "jpeg" ? JpegDecode::read(path, origin, OpenLimits::MaxPixels, &refusal, &control)
                                              : format == "gif" && GifDecode::read(path, origin, OpenLimits::MaxPixels, &control);
            if (!own && !control.cancelled()) {
                if (refusal.isEmpty()) {
                    ControlledFile file(path, control);
                    QImageReader decoder(&file, reader.format());
                    decoder.setAutoDetectImageFormat(false);
                    decoder.setAutoTransform(false);
                    origin = decoder.read();
                    if (origin.isNull())
                        refusal = decoder.errorString();
                    else
                        declared = decoder.transformation();
                }
            }
            if (origin.isNull())
                why = refusal;
        }
    }
    if (!origin.isNull()) {
        why = OpenLimits::checkDecoded(origin);
        if (!why.isEmpty())
            origin = QImage();
    }
    if (control.cancelled()) {
        out.cancelled = true;
        out.why = cancelledText();
        return out;
    }
    if (origin.isNull()) {
        out.why = why.isEmpty() ? QCoreApplication::translate("Engine", "The file cannot be read.") : why;
        return out;
    }
    qDebug() << "image size" << origin.size();
    out.reduced = Engine::limitImage(origin);

    // The metadata of the file that decoded; a JPEG's orientation comes from it.
    out.metadataRead = ImageReader::readFile(path, out.metadata);
    if (!out.metadataRead)
        TLOG_ERROR << "FreeImage: can't open file" << path;
    else
        ImageReader::settleColourProfile(out.metadata, origin.colorSpace(), raw);
    if (!raw)
        origin = upright(origin, out.metadata, declared);
    out.image = origin.convertToFormat(QImage::Format_RGB888);
    ContrastPreset contrast;
    contrast.computeMean(out.image);
    out.contrastMean = contrast.mean;
    out.histogramSource = HistogramWidget::reducedSource(out.image);
    qDebug().noquote() << LogTag::Timing << "Open image elapsed time:" << timer.elapsed() << "ms" << LogTag::Plain;
    return out;
}
