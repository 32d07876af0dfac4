/*
 * Decodes one photo on a worker thread. decode() stores the path and starts run(), which hands it
 * to decodeFile(); takeResult() waits for the thread and moves the photo out. The result has no
 * lock: the worker writes it while running, and the other methods touch it before start() or after
 * wait(). The control object is what both threads share during a decode.
 */
#include "photodecoder.h"

#include "engine.h"
#include "gui/histogramwidget.h"
#include "jpegdecode.h"
#include "logging.h"
#include "openlimits.h"
#include "rawreader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

// A file that reports how much of it the image reader has taken and fails every read once
// the decode is cancelled, so that Qt's readers stop at their next read.
class ControlledFile : public QFile
{
public:
    ControlledFile(const QString &path, DecodeControl &control) : QFile(path), m_control(control) {}

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_control.cancelled()) {
            setErrorString(QCoreApplication::translate("Engine", "Opening was cancelled."));
            return -1;
        }
        // A short read or the end of the file passes through unchanged; progress is reported just
        // for bytes that arrived.
        const qint64 read = QFile::readData(data, maxSize);
        if (read > 0)
            m_control.report(pos() + read, size());
        return read;
    }

private:
    DecodeControl &m_control;
};

QString cancelledText() { return QCoreApplication::translate("Engine", "Opening was cancelled."); }

} // namespace

PhotoDecoder::PhotoDecoder(QObject *parent) : QThread(parent) {}

PhotoDecoder::~PhotoDecoder()
{
    // The thread object must not be destroyed while running, so the decode is told to stop first
    // and then awaited.
    cancel();
    wait();
}

bool PhotoDecoder::decode(const QString &path)
{
    if (isRunning())
        return false;
    // Reset before start(), so that a cancel arriving right after the start is not wiped out.
    m_control.reset();
    m_path = path;
    m_result = DecodedPhoto();
    start();
    return true;
}

DecodedPhoto PhotoDecoder::takeResult()
{
    // Blocks until the worker ends. The member is emptied afterwards, so a second call returns a
    // blank photo.
    wait();
    DecodedPhoto out = std::move(m_result);
    m_result = DecodedPhoto();
    return out;
}

void PhotoDecoder::run() { m_result = decodeFile(m_path, m_control); }

DecodedPhoto PhotoDecoder::decodeFile(const QString &path, DecodeControl &control)
{
    DecodedPhoto out;
    out.path = path;
    QElapsedTimer timer;
    timer.start();
    const bool raw = Engine::isRawFile(path);
    QImage origin;
    QString why;
    if (raw) {
        RawReader reader;
        if (!reader.open(path, origin, &control))
            why = QCoreApplication::translate("Engine", "The RAW file cannot be decoded.");
    } else {
        ControlledFile file(path, control);
        QImageReader reader(&file);
        // Turning is left to the orientation step below; doing it here as well would rotate the
        // picture twice.
        reader.setAutoTransform(false);
        why = OpenLimits::checkBeforeDecode(reader, OpenLimits::pictureFormats());
        if (why.isEmpty()) {
            // JPEG rows go straight into RGB888; anything that path refuses takes the general reader.
            QString refusal;
            // A JPEG read that fails with a text in refusal ends with that text as the reason. One
            // that leaves it empty is tried again by the general reader.
            if (reader.format() != "jpeg" || !JpegDecode::read(path, origin, OpenLimits::MaxPixels, &refusal, &control)) {
                if (refusal.isEmpty())
                    origin = reader.read();
            }
            if (origin.isNull())
                why = refusal.isEmpty() ? reader.errorString() : refusal;
        }
    }
    if (!origin.isNull()) {
        // A RAW picture skipped the header check, so this is where its size is first tested here.
        why = OpenLimits::checkDecoded(origin);
        if (!why.isEmpty())
            origin = QImage();
    }
    // Tested before the null check, so a decode broken off by the user counts as cancelled, not as
    // unreadable. A picture completed in spite of the cancel is dropped too.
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
    // Missing metadata is logged but does not fail the opening.
    if (!out.metadataRead)
        TLOG_ERROR << "FreeImage: can't open file" << path;
    const QString orientation = out.metadata.metadata.value(QStringLiteral("Orientation"));
    if (!raw && !orientation.isEmpty())
        origin = Engine::orientImage(origin, orientation.toShort());
    // The mean and the histogram source are taken from this converted, already turned image, so
    // they match what the caller receives.
    out.image = origin.convertToFormat(QImage::Format_RGB888);
    ContrastPreset contrast;
    contrast.computeMean(out.image);
    out.contrastMean = contrast.mean;
    out.histogramSource = HistogramWidget::reducedSource(out.image);
    qDebug().noquote() << LogTag::Timing << "Open image elapsed time:" << timer.elapsed() << "ms" << LogTag::Plain;
    return out;
}
