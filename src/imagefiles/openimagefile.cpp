#include "imagefiles/openimagefile.h"

#include "../lang/gifscreen.h"
#include "imagefiles/openlimits.h"
#include "imagefiles/rawreader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>
#include <QTransform>

#include <libraw.h>

#include <memory>

OpenImageFile::OpenImageFile(int thumbWidth, int thumbHeight) : thumbWidth(thumbWidth), thumbHeight(thumbHeight) {}

OpenImageFile::OpenImageFile(const QStringList &files, const QString &folderPath, int thumbWidth, int thumbHeight,
                             int windowCount, int startPos, int shift, int generation)
    : files(files), folderPath(folderPath), thumbWidth(thumbWidth), thumbHeight(thumbHeight),
      windowCount(windowCount), startPos(startPos), loadedFlags(files.size(), char(ToMake)), generation(generation)
{
    // Only the entries that entered the window are made.
    if (shift > 0)
        resetRange(startPos, startPos + windowCount - shift - 1, Confirmed);
    else if (shift < 0)
        resetRange(startPos - shift, startPos + windowCount - 1, Confirmed);
}

OpenImageFile::~OpenImageFile() { emit finished(); }

void OpenImageFile::resetRange(int from, int to, char value)
{
    from = qMax(from, 0);
    to = qMin(to, loadedFlags.size() - 1);
    for (int i = from; i <= to; ++i)
        loadedFlags[i] = value;
}

int OpenImageFile::windowEnd() const { return qMin(startPos + windowCount, files.size()); }

bool OpenImageFile::isWorking() const
{
    QMutexLocker lock(&mutex);
    return working && !stopRequested;
}

// ---- control calls from the strip (GUI thread, while a pass runs) ----

void OpenImageFile::addFiles(int shift, int start)
{
    QMutexLocker lock(&mutex);
    pendingShift += shift;
    startPos = start;
    if (shift > 0)
        resetRange(start - shift, start - 1, ToMake);
    changed.wakeAll();
}

void OpenImageFile::addBackFiles(int shift, int start)
{
    QMutexLocker lock(&mutex);
    pendingShift += shift;
    startPos = start;
    if (shift < 0)
        resetRange(start + windowCount, start + windowCount - shift - 1, ToMake);
    changed.wakeAll();
}

void OpenImageFile::setFlagLoading(int number)
{
    QMutexLocker lock(&mutex);
    if (number >= startPos && number < windowEnd())
        loadedFlags[number] = Confirmed;
    changed.wakeAll();
}

void OpenImageFile::removeItem(int numItem, int start, int maxCountImages)
{
    QMutexLocker lock(&mutex);
    itemRemoved = true;
    if (maxCountImages != -1)
        windowCount = maxCountImages;
    if (numItem >= 0 && numItem < files.size()) {
        files.removeAt(numItem);
        loadedFlags.remove(numItem, 1);
    }
    startPos = start;
    // The strip drops thumbnails sent before the removal: make them again.
    ++generation;
    for (char &flag : loadedFlags)
        if (flag == Sent)
            flag = ToMake;
    changed.wakeAll();
}

void OpenImageFile::deleteOIF()
{
    QMutexLocker lock(&mutex);
    stopRequested = true;
    changed.wakeAll();
}

// ---- the loading run (worker thread) ----

void OpenImageFile::open()
{
    run();
    emit finished();
}

// A file made on a pool thread ahead of the pass. The pass takes over one still
// queued and makes it itself.
struct OpenImageFile::Ahead
{
    enum State { Queued, Running, Done, Dropped };
    QString path;
    State state = Queued;
    QImage image;
};

int OpenImageFile::aheadThreads() { return qBound(0, QThread::idealThreadCount() - 1, 4); }

void OpenImageFile::run()
{
    // Files are made ahead only by the real routine; tests that replace it act
    // on the run while each file is made, in turn.
    const int threads = aheadThreads();
    QThreadPool pool;
    pool.setMaxThreadCount(qMax(1, threads));
    QMutexLocker lock(&mutex);
    aheadPool = makeThumbnail || threads == 0 ? nullptr : &pool;
    // One queued beyond the busy threads, for whichever comes free first.
    aheadDepth = threads + 1;
    working = true;
    int i = startPos;
    while (!stopRequested) {
        i = qMax(i, startPos);
        const int end = windowEnd();
        if (i >= end) {
            // Pass over the window again for entries still to make; while only
            // confirmations are outstanding, wait for the strip.
            bool toMake = false, sent = false;
            for (int k = startPos; k < end; ++k) {
                toMake = toMake || loadedFlags[k] == ToMake;
                sent = sent || loadedFlags[k] == Sent;
            }
            if (!toMake && !sent)
                break;
            if (!toMake)
                changed.wait(&mutex);
            i = startPos;
            continue;
        }
        if (loadedFlags[i] != ToMake) {
            ++i;
            continue;
        }
        const QImage image = thumbnailAt(i, lock);
        if (pendingShift != 0) {
            pendingShift = 0;
            if (i < startPos || i >= windowEnd())
                i = startPos;
            continue;
        }
        if (itemRemoved) {
            itemRemoved = false;
            --i;
            continue;
        }
        if (stopRequested)
            break;
        loadedFlags[i] = Sent;
        const int numItem = i - startPos, start = startPos, gen = generation;
        lock.unlock();
        emit sendIcon(image, numItem, start, gen);
        lock.relock();
        ++i;
    }
    // Ended under the same lock as the last look at the window: a strip that moves
    // the window from now on starts a new run.
    working = false;
    // Nothing made ahead outlives the run.
    for (const auto &job : qAsConst(ahead))
        if (job->state == Ahead::Queued)
            job->state = Ahead::Dropped;
    ahead.clear();
    aheadPool = nullptr;
    lock.unlock();
    pool.clear();
    pool.waitForDone();
}

// The thumbnail of files[i], made ahead when it was queued; the mutex is held on
// entry and on return, released while a file is made or awaited.
QImage OpenImageFile::thumbnailAt(int i, QMutexLocker &lock)
{
    const QString path = folderPath + files[i];
    std::shared_ptr<Ahead> job = ahead.take(path);
    queueAhead(i, path);
    if (job && job->state == Ahead::Running) {
        while (job->state != Ahead::Done)
            changed.wait(&mutex);
    }
    if (job && job->state == Ahead::Done)
        return job->image;
    if (job)
        job->state = Ahead::Dropped;
    lock.unlock();
    const QImage image = makeThumbnail ? makeThumbnail(path) : loadThumbnail(path);
    lock.relock();
    return image;
}

// Keeps the next files still to make after index i in the pool's hands and drops
// what the pass will not come to next.
void OpenImageFile::queueAhead(int i, const QString &current)
{
    if (!aheadPool)
        return;
    QStringList next;
    for (int k = i + 1, end = windowEnd(); k < end && next.size() < aheadDepth; ++k)
        if (loadedFlags[k] == ToMake && folderPath + files[k] != current)
            next << folderPath + files[k];
    for (auto it = ahead.begin(); it != ahead.end();) {
        if (next.contains(it.key())) {
            ++it;
            continue;
        }
        if ((*it)->state == Ahead::Queued)
            (*it)->state = Ahead::Dropped;
        it = ahead.erase(it);
    }
    for (const QString &path : qAsConst(next)) {
        if (ahead.contains(path))
            continue;
        auto job = std::make_shared<Ahead>();
        job->path = path;
        ahead.insert(path, job);
        aheadPool->start([this, job] {
            {
                QMutexLocker lock(&mutex);
                if (job->state != Ahead::Queued)
                    return;
                job->state = Ahead::Running;
            }
            const QImage image = loadThumbnail(job->path);
            QMutexLocker lock(&mutex);
            job->image = image;
            job->state = Ahead::Done;
            changed.wakeAll();
        });
    }
}

// ---- thumbnails ----

const QStringList &OpenImageFile::plainSuffixes()
{
    static const QStringList plain = {"jpg", "tif", "jpeg", "png", "bmp", "tiff", "gif"};
    return plain;
}

bool OpenImageFile::isPlainSuffix(const QString &suffix) { return plainSuffixes().contains(suffix, Qt::CaseInsensitive); }

QImage OpenImageFile::loadThumbnail(const QString &path) const
{
    return isPlainSuffix(QFileInfo(path).suffix()) ? readerThumbnail(path) : rawThumbnail(path);
}

QSize OpenImageFile::decodeSize(const QSize &source, int width, int height)
{
    const qint64 w = source.width(), h = source.height();
    if (w < 0 || h < 0)
        return QSize(height, height);
    if (w == 0 || h == 0)
        return QSize();
    if (w < h)
        return QSize(width, int(h * width / w));
    return QSize(int(w * height / h), height);
}

namespace {
// Files up to this size are decoded from memory.
constexpr qint64 MaxJpegInMemory = qint64(256) << 20;

// A JPEG decoded at a reduced size (the decoder's DCT scaling, then smoothed to
// size). From memory Qt's JPEG reader hands the whole file to libjpeg at once,
// which keeps its quick Huffman path; reading a file it refills 4 KiB at a time.
QImage scaledJpeg(const QString &path, const QSize &size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    QByteArray bytes;
    if (file.size() <= MaxJpegInMemory)
        bytes = file.readAll();
    QBuffer buffer(&bytes);
    QIODevice *device = bytes.isEmpty() ? static_cast<QIODevice *>(&file) : &buffer;
    if (device == &buffer)
        buffer.open(QIODevice::ReadOnly);
    else
        file.seek(0);
    QImageReader reader(device, "jpeg");
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    reader.setScaledSize(size);
    return reader.read();
}
} // namespace

bool OpenImageFile::fullDecodeFitsThumbnail(QImageReader &reader)
{
    QSize full = reader.size();
    if (reader.format() == "gif")
        full = full.expandedTo(gifScreenSize(reader.fileName()));
    return full.isValid() && OpenLimits::decodedBytes(full, reader.imageFormat()) <= MaxFullThumbnailBytes;
}

QImage OpenImageFile::readOriented(const QString &path, const QSize &thumbSize, bool reduced)
{
    QImageReader reader(path);
    reader.setAutoTransform(false);
    // Outside files: format and declared size are checked before anything is decoded.
    if (!OpenLimits::checkBeforeDecode(reader, plainSuffixes()).isEmpty())
        return QImage();
    const QImageIOHandler::Transformations t = reader.transformation();
    QImage image;
    if (reduced) {
        const QSize size = decodeSize(reader.size(), thumbSize.width(), thumbSize.height());
        if (!size.isValid() || size.isEmpty())
            return QImage();
        static QMutex oneAtATime;
        if (reader.format() == "jpeg") {
            // A progressive file keeps all its coefficients whatever the scaled size: within
            // a small budget, one at a time.
            bool progressive = false;
            if (!OpenLimits::checkJpegScans(path, MaxThumbnailCoefficientBytes, &progressive).isEmpty())
                return QImage();
            QMutexLocker lock(progressive ? &oneAtATime : nullptr);
            image = scaledJpeg(path, size);
        } else {
            // Qt decodes these formats in full and scales afterwards: a thumbnail whose whole
            // picture is above a small budget is skipped, and they are decoded one at a time.
            if (!fullDecodeFitsThumbnail(reader))
                return QImage();
            QMutexLocker lock(&oneAtATime);
            reader.setScaledSize(size);
            image = reader.read();
        }
    } else {
        image = reader.read();
    }
    if (image.isNull() || !OpenLimits::checkDecoded(image).isEmpty())
        return QImage();
    image = image.convertToFormat(QImage::Format_RGB888);
    if (!image.isNull() && t != QImageIOHandler::TransformationNone)
        image = applyOrientation(image, t);
    return image;
}

QImage OpenImageFile::readerThumbnail(const QString &path) const
{
    return coverCrop(readOriented(path, QSize(thumbWidth, thumbHeight), true), thumbWidth, thumbHeight);
}

QImage OpenImageFile::rawThumbnail(const QString &path) const
{
    return coverCrop(loadRawPreview(path), thumbWidth, thumbHeight);
}

QImage OpenImageFile::coverCrop(const QImage &image, int width, int height)
{
    if (image.isNull() || width <= 0 || height <= 0)
        return QImage();
    const QImage scaled = image.scaled(width, height, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    if (scaled.height() > height)
        return scaled.copy(0, scaled.height() / 2 - height / 2, width, height);
    return scaled.copy(scaled.width() / 2 - width / 2, 0, width, height);
}

QImage OpenImageFile::applyOrientation(const QImage &image, QImageIOHandler::Transformations t)
{
    const auto rotated = [](const QImage &in, qreal degrees) {
        return in.transformed(QTransform().rotate(degrees), Qt::FastTransformation);
    };
    switch (int(t)) {
    case 1: return image.mirrored(true, false);
    case 2: return image.mirrored(false, true);
    case 3: return rotated(image, 180);
    case 4: return rotated(image, 90);
    case 5: return rotated(image.mirrored(true, false), 90);
    case 6: return rotated(image.mirrored(false, true), 90);
    case 7: return rotated(image, 270);
    default: return image;
    }
}

namespace {
// An embedded JPEG preview, within the open limits.
QImage decodePreviewJpeg(const uchar *data, qint64 size)
{
    if (!data || size <= 0)
        return QImage();
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(qMin<qint64>(size, INT_MAX)));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(false);
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty()
        || qint64(declared.width()) * declared.height() > OpenLimits::MaxPixels
        || OpenLimits::decodedBytes(declared, QImage::Format_RGB32) > OpenLimits::MaxDecodedBytes)
        return QImage();
    QImage image = reader.read();
    return OpenLimits::checkDecoded(image).isEmpty() ? image : QImage();
}

QImage turnedByFlip(const QImage &image, int flip)
{
    qreal degrees = 0;
    if (flip == 3 || flip == 180)
        degrees = 180;
    else if (flip == 5 || flip == 270)
        degrees = 270;
    else if (flip == 6 || flip == 90)
        degrees = 90;
    if (image.isNull() || degrees == 0)
        return image;
    return image.transformed(QTransform().rotate(degrees), Qt::FastTransformation);
}

QImage fromProcessed(libraw_processed_image_t *processed)
{
    QImage image;
    if (!processed)
        return image;
    if (processed->type == LIBRAW_IMAGE_JPEG)
        image = decodePreviewJpeg(processed->data, processed->data_size);
    else if (processed->type == LIBRAW_IMAGE_BITMAP)
        image = RawReader::LibRawImageToQImage(processed->data, processed->data_size, processed->width,
                                               processed->height, processed->colors, processed->bits);
    LibRaw::dcraw_clear_mem(processed);
    return image;
}
} // namespace

QImage OpenImageFile::loadRawPreview(const QString &path)
{
    auto processor = std::make_unique<LibRaw>(0);
    processor->imgdata.params.max_raw_memory_mb = unsigned(OpenLimits::MaxDecodedBytes >> 20);
    if (RawReader::openFile(*processor, path) != LIBRAW_SUCCESS)
        return QImage();
    int error = LIBRAW_SUCCESS;
    QImage image;
    const int thumb = processor->unpack_thumb();
    if (thumb == LIBRAW_SUCCESS) {
        libraw_processed_image_t *preview = nullptr;
        {
            QMutexLocker lock(&RawReader::headerLock()); // the thumbnail's header is stamped too
            preview = processor->dcraw_make_mem_thumb(&error);
        }
        if (!preview || error != LIBRAW_SUCCESS) {
            LibRaw::dcraw_clear_mem(preview);
            return QImage();
        }
        image = fromProcessed(preview);
    } else if (!LIBRAW_FATAL_ERROR(thumb)) {
        // No embedded preview: the whole picture, at half size, is plenty for a thumbnail.
        processor->imgdata.params.half_size = 1;
        if (!RawReader::sizeAllowed(*processor, path) || processor->unpack() != LIBRAW_SUCCESS
            || processor->dcraw_process() != LIBRAW_SUCCESS)
            return QImage();
        libraw_processed_image_t *whole = processor->dcraw_make_mem_image(&error);
        if (!whole || error != LIBRAW_SUCCESS) {
            LibRaw::dcraw_clear_mem(whole);
            return QImage();
        }
        image = fromProcessed(whole);
    } else {
        return QImage();
    }
    return turnedByFlip(image, processor->imgdata.sizes.flip);
}
