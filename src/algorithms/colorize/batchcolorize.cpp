/*
 * Runs a batch on its own thread: a file is read upright, restored and colourised as the job asks,
 * given a free name and saved as a JPEG with the source's metadata. The public job fields are read
 * without a lock, so they must be set before start(). A processed file ends in one of the
 * outcome's four lists, and one bad file does not end the run. The mutex guards the outcome, while
 * the atomic stop flag is polled between files, so the image in progress is finished first.
 */
#include "algorithms/colorize/batchcolorize.h"

#include "algorithms/colorize/restorelib.h"
#include "core/logging.h"
#include "engine/engine.h"
#include "imagefiles/imagereader.h"
#include "imagefiles/openlimits.h"
#include "imagefiles/photodecoder.h"

#include <QColorSpace>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QMutexLocker>

namespace {
constexpr const char *SummaryTag = "\033[38;5;10m";

// Reads a photo upright, within the open limits, as the editor opens it, with its metadata
// (camera, date, captions, colour profile) for the result. Null when refused or unreadable.
QImage readUpright(const QString &input, ImageMetadata &source)
{
    QImageIOHandler::Transformations declared = QImageIOHandler::TransformationNone;
    const QImage stored = OpenLimits::readChecked(input, OpenLimits::pictureFormats(), nullptr, &declared);
    if (stored.isNull())
        return stored;
    // Without metadata, a bare carrier still takes the decoder's colour profile.
    if (!ImageReader::readFile(input, source))
        source.bitmap = adoptFreeImage(FreeImage_Allocate(8, 8, 24));
    ImageReader::settleColourProfile(source, stored.colorSpace(), false);
    return PhotoDecoder::upright(stored, source, declared);
}
} // namespace

BatchColorize::BatchColorize(QObject *parent) : QThread(parent) {}

BatchColorize::~BatchColorize()
{
    // The flag must be set before waiting, or the wait would last for the whole remaining list.
    // The wait itself is needed because run() uses this object's members and Qt does not allow a
    // running QThread to be destroyed.
    stopRequested = true;
    wait();
}

BatchColorize::Outcome BatchColorize::outcome() const
{
    QMutexLocker lock(&m_mutex);
    return m_outcome;
}

QString BatchColorize::outputPath(const QString &folder, const QString &input, const QString &suffix,
                                  const QStringList &taken)
{
    // Inner dots survive: "a.b.png" with "_restored" gives "a.b_restored.jpg", and if that is
    // taken, "a.b_restored_2.jpg".
    const QString stem = folder + QLatin1Char('/') + QFileInfo(input).completeBaseName() + suffix;
    QString path = stem + QStringLiteral(".jpg");
    for (int n = 2; taken.contains(path) || QFileInfo::exists(path); ++n)
        path = stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".jpg");
    return path;
}

void BatchColorize::run()
{
    QElapsedTimer timer;
    timer.start();
    Engine *engine = Engine::instance();
    // Counts steps, not files: a readable file adds two when both restoring and colourising are
    // on.
    engine->batchIndex = 0;
    {
        QMutexLocker lock(&m_mutex);
        // Clears the results of an earlier run, so the same object can be started again.
        m_outcome = Outcome();
    }
    for (int i = 0; i < files.size(); ++i) {
        if (stopRequested) {
            QMutexLocker lock(&m_mutex);
            m_outcome.stopped = true;
            break;
        }
        const QString &input = files.at(i);
        ImageMetadata source;
        QImage image = readUpright(input, source);
        if (image.isNull()) {
            qDebug().noquote() << "\033[48;5;166m\033[38;5;15m" << "batch: can't read" << input;
            QMutexLocker lock(&m_mutex);
            m_outcome.unreadable << input;
            continue;
        }
        QString suffix;
        if (restoreImages) {
            image = RestoreLib::restore(image.convertToFormat(QImage::Format_RGB888));
            suffix += tr("_restored");
            ++engine->batchIndex;
        }
        if (colorizeImages) {
            // A failed restoration leaves nothing to colourise; the step still counts.
            if (!image.isNull()) {
                QImage working = image;
                image = Engine::colorize(working, useOutsideColorizer);
            }
            suffix += tr("_colorized");
            ++engine->batchIndex;
        }
        // Taken after the slow image steps and held until the end of the iteration, so outcome()
        // can block during the save but not during restoration or colourisation.
        QMutexLocker lock(&m_mutex);
        if (image.isNull()) {
            m_outcome.failed << input;
            continue;
        }
        const QString path = outputPath(outputFolder, input, suffix, m_outcome.written);
        // A JPEG of quality 90 through a temporary file renamed over path, with the photo's metadata.
        if (ImageReader().save(image.convertToFormat(QImage::Format_RGB888), path, 90, source)) {
            m_outcome.written << path;
        } else {
            TLOG_ERROR << "batch: can't write" << path;
            m_outcome.unwritten << input;
        }
    }
    qDebug().noquote() << SummaryTag << "end process:" << timer.elapsed();
}
