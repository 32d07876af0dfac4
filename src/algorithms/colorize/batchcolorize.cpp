#include "algorithms/colorize/batchcolorize.h"

#include "algorithms/colorize/restorelib.h"
#include "core/logging.h"
#include "engine/engine.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QMutexLocker>
#include <QSaveFile>

namespace {
constexpr const char *SummaryTag = "\033[38;5;10m";

// Writes image as a JPEG of quality 90 through a temporary file renamed over path.
bool saveJpeg(const QImage &image, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "jpg");
    writer.setQuality(90);
    if (!writer.write(image)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
} // namespace

BatchColorize::BatchColorize(QObject *parent) : QThread(parent) {}

BatchColorize::~BatchColorize()
{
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
    engine->batchIndex = 0;
    {
        QMutexLocker lock(&m_mutex);
        m_outcome = Outcome();
    }
    for (int i = 0; i < files.size(); ++i) {
        if (stopRequested) {
            QMutexLocker lock(&m_mutex);
            m_outcome.stopped = true;
            break;
        }
        const QString &input = files.at(i);
        QImage image(input);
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
        QMutexLocker lock(&m_mutex);
        if (image.isNull()) {
            m_outcome.failed << input;
            continue;
        }
        const QString path = outputPath(outputFolder, input, suffix, m_outcome.written);
        if (saveJpeg(image.convertToFormat(QImage::Format_RGB888), path)) {
            m_outcome.written << path;
        } else {
            TLOG_ERROR << "batch: can't write" << path;
            m_outcome.unwritten << input;
        }
    }
    qDebug().noquote() << SummaryTag << "end process:" << timer.elapsed();
}
