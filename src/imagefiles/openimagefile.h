#pragma once
// Makes the thumbnails of the folder strip: on a worker thread for a window of
// the folder's files (a few pool threads make the next files ahead; thumbnails
// still go out in window order), or one at a time without a thread.
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QImageIOHandler>
#include <QMutex>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QWaitCondition>

#include <functional>
#include <memory>

class QImageReader;
class QMutexLocker;
class QThreadPool;

class OpenImageFile : public QObject
{
    Q_OBJECT
public:
    // Single thumbnails.
    OpenImageFile(int thumbWidth, int thumbHeight);
    // A loading run over files[startPos .. startPos + windowCount - 1]; a shift
    // says that only the last shift (> 0) or first |shift| (< 0) entries are new.
    // generation is sent back with every thumbnail; each removeItem adds one.
    OpenImageFile(const QStringList &files, const QString &folderPath, int thumbWidth, int thumbHeight,
                  int windowCount, int startPos, int shift, int generation = 0);
    ~OpenImageFile() override;

    QImage loadThumbnail(const QString &path) const;
    QImage readerThumbnail(const QString &path) const;
    QImage rawThumbnail(const QString &path) const;

    // The camera's embedded preview of a RAW file (the whole picture when it has
    // none), turned by the camera orientation; null when it cannot be read.
    static QImage loadRawPreview(const QString &path);
    // A plain file decoded within the open limits, reduced for a thumbnail of
    // thumbSize or whole, converted to RGB888 and oriented as the file says; null
    // on failure. A reduced picture of a format decoded in full first is read only
    // when its whole picture takes at most MaxFullThumbnailBytes.
    static QImage readOriented(const QString &path, const QSize &thumbSize, bool reduced);
    static constexpr qint64 MaxFullThumbnailBytes = qint64(128) << 20;
    // Whether the whole picture of a reader (a GIF's screen included) takes at most
    // MaxFullThumbnailBytes: what Qt decodes before scaling for every format but JPEG.
    static bool fullDecodeFitsThumbnail(QImageReader &reader);
    // The coefficients a progressive JPEG's thumbnail may keep (a 24 MP 4:4:4 picture's fit).
    static constexpr qint64 MaxThumbnailCoefficientBytes = qint64(256) << 20;
    // Size to decode a source of that size at, before the cover crop: the short
    // side becomes the thumbnail's; an unknown size asks height x height, an
    // empty one gives an invalid size.
    static QSize decodeSize(const QSize &source, int width, int height);
    // Scales to cover width x height and cuts out the centre.
    static QImage coverCrop(const QImage &image, int width, int height);
    static QImage applyOrientation(const QImage &image, QImageIOHandler::Transformations t);
    // The suffixes read through Qt's image readers; every other file goes to LibRaw.
    static const QStringList &plainSuffixes();
    static bool isPlainSuffix(const QString &suffix);

    // True while the run still makes or waits for thumbnails.
    bool isWorking() const;

    // Tests replace the thumbnail routine to act while an image is being made;
    // a replaced routine runs in turn on the run's own thread.
    std::function<QImage(const QString &path)> makeThumbnail;

    // Threads a run uses to make the next files of its window ahead of the one it
    // is at (0: each file in turn).
    static int aheadThreads();

public slots:
    void open();
    void addFiles(int shift, int startPos);
    void addBackFiles(int shift, int startPos);
    void setFlagLoading(int number);
    void removeItem(int numItem, int startPos, int maxCountImages);
    void deleteOIF();

signals:
    void sendIcon(QImage image, int numItem, int startPos, int generation);
    void finished();

private:
    enum : char { ToMake = 0, Confirmed = 1, Sent = 2 };
    void run();
    int windowEnd() const;
    void resetRange(int from, int to, char value);
    struct Ahead;
    QImage thumbnailAt(int i, QMutexLocker &lock);
    void queueAhead(int i, const QString &current);

    QStringList files;
    QString folderPath;
    int pendingShift = 0;
    int thumbWidth;
    int thumbHeight;
    int windowCount = 0;
    int startPos = 0;
    // Per file: still to make, confirmed by the strip, or sent and not yet confirmed.
    QByteArray loadedFlags;
    bool itemRemoved = false;
    bool stopRequested = false;
    bool working = false;
    int generation = 0;
    mutable QMutex mutex;
    QWaitCondition changed;
    // Files being made ahead of the pass, by path; only while a run has its pool.
    QThreadPool *aheadPool = nullptr;
    int aheadDepth = 0;
    QHash<QString, std::shared_ptr<Ahead>> ahead;
};
