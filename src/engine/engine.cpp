/*
 * Takes a photo from the decoder thread to the screen and keeps its placement there. finishOpen
 * turns a decoded result into the current Document; precompute prepares its working images.
 * Changes of zoom or position go through applyViewScale, which bounds the position and, for the
 * CPU view, repaints the view-sized image slots before compute asks for a render. With the GPU
 * view those slots are skipped and the view draws from the transform and the presets. The CPU
 * renderer may still be reading the images, so code that replaces them calls waitRenderer first.
 */
#include "engine/engine.h"
#include "engine/engineplugins.h"
#include "tools/sunrays.h"
#include "tools/faceselector.h"
#include "tools/crop.h"
#include "algorithms/geometry.h"
#include "algorithms/clipart.h"
#include "algorithms/label.h"
#include "tools/graduated.h"
#include "tools/patch.h"
#include "tools/redeyes.h"
#include "tools/faceplastic.h"
#include "tools/fgextract.h"
#include "tools/spotremoval.h"

#include "algorithms/facerecognize.h"
#include "core/imagebufferpool.h"
#include "core/logging.h"
#include "core/threadpool.h"
#include "gui/panels/composition/clipartwidget.h"
#include "gui/shell/histogramwidget.h"
#include "gui/shell/preview.h"
#include "imagefiles/openlimits.h"
#include "imagefiles/photodecoder.h"
#include "platform/apppaths.h"
#include "platform/screenscale.h"
#include "platform/uilanguage.h"
#include "presets/documentfallback.h"
#include "render/cpu/cpuviewport.h"
#include "render/gl/glwidget.h"

#include <QApplication>
#include <QClipboard>
#include <QColorSpace>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMimeData>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <gmic.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {


// Size of the picture the main view shows: the working image, in the GPU view
// after the geometry correction, which that view makes itself.
QSize shownImageSize(const Document *doc)
{
    // Only the size of r matters here: computeTransform adjusts the rectangle, and the transform
    // it also fills in is dropped.
    QRectF r(QPointF(0, 0), QSizeF(doc->preset.mainImg.size()));
    if (Engine::useGpu()) {
        QTransform transform;
        Geometry::computeTransform(r, doc, transform);
    }
    return r.size().toSize();
}

std::atomic<int> &useGpuState()
{
    // -1: not read from the settings yet.
    static std::atomic<int> state{-1};
    // A function-local static is built on first use, so useGpu can be called at any point of
    // start-up. 0 means the CPU view, 1 the GPU view.
    return state;
}

QSize widgetPixelSize(const QWidget *widget)
{
    // No widget gives an empty size, which fitInViewUpd takes as nothing to fit. Otherwise 801
    // widget units at a factor of 1.5 give 1201.5, rounded to 1202 device pixels.
    if (!widget)
        return QSize(0, 0);
    const float f = screenScaleFactor();
    return QSize(int(std::lround(widget->width() * f)), int(std::lround(widget->height() * f)));
}

QSize roundedSize(const QSizeF &size)
{
    return QSize(int(std::lround(size.width())), int(std::lround(size.height())));
}

// Smooth reduction by area averaging. 8-bit RGB is reduced in place of the 32-bit
// copy QImage::scaled would make of the whole photo.
QImage reduceSmooth(const QImage &source, const QSize &size)
{
    // Area averaging is used only for a true reduction of RGB888. Other formats, empty sizes and
    // enlargements on either side go to Qt's own scaler.
    if (source.format() != QImage::Format_RGB888 || size.isEmpty() || size.width() > source.width()
        || size.height() > source.height())
        return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage out(size, QImage::Format_RGB888);
    if (out.isNull())
        return out;
    // The matrix borrows the QImage's memory without a copy. The row length has to be passed
    // because QImage pads rows to four bytes; the const_cast is acceptable as this matrix is only
    // read.
    const cv::Mat in(source.height(), source.width(), CV_8UC3, const_cast<uchar *>(source.constBits()),
                     size_t(source.bytesPerLine()));
    cv::Mat dst(out.height(), out.width(), CV_8UC3, out.bits(), size_t(out.bytesPerLine()));
    // dst already has the requested size and type, so OpenCV writes straight into out's pixels.
    // With another size or type it would allocate its own buffer and out would stay unfilled.
    cv::resize(in, dst, dst.size(), 0, 0, cv::INTER_AREA);
    return out;
}

// The last reduction of one picture, reused while the picture and the size stay
// the same (moving the view at one zoom).
class ReducedCopy
{
public:
    QImage get(const QImage &source, const QSize &size)
    {
        // The cache key changes when a picture's pixels are written, so an edited copy is reduced
        // anew while an untouched one is reused, even through another QImage that shares its data.
        if (source.isNull() || source.cacheKey() != key || size != image.size()) {
            image = reduceSmooth(source, size);
            key = source.cacheKey();
        }
        return image;
    }

private:
    qint64 key = 0;
    QImage image;
};

ReducedCopy &reducedView(bool second)
{
    // Each pane has its own cache; with a single one, the two pictures of a split view would push
    // each other out at every repaint. There is no lock, so callers must stay on one thread.
    static ReducedCopy main;
    static ReducedCopy other;
    return second ? other : main;
}

// Draws source under t at at into target; a valid clip limits the pixels written.
void paintInto(QImage &target, const QImage &source, const QTransform &t, const QPointF &at, bool antialias,
               const QRect &clip = QRect())
{
    if (target.isNull() || source.isNull())
        return;
    QPainter painter(&target);
    // The clip is set before the transform so that it counts in target pixels. Set afterwards, it
    // would be read in the coordinates of the source image.
    if (clip.isValid())
        painter.setClipRect(clip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (antialias)
        painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(t);
    painter.drawImage(at, source);
}

// Used with pictures already reduced to the view's scale: the scaling is in their pixels, so only
// the shift may still be applied.
QTransform translationOnly(const QTransform &t) { return QTransform::fromTranslate(t.dx(), t.dy()); }

// Shift that keeps one axis of the image rectangle (start, length) in a view of extent.
double keepInView(double extent, double start, double length)
{
    // An image longer than the view may not leave a gap at either end. With extent 1000, start
    // -600 and length 1500 the image ends at 900, so the shift is 100. With both ends outside the
    // view it is 0.
    if (length > extent) {
        if (extent - (start + length) > 0)
            return extent - (start + length);
        if (start > 0)
            return -start;
        return 0;
    }
    // A shorter image is centred whatever its position was: extent 1000, start 0 and length 400
    // give a shift of 300.
    return extent * 0.5 - (start + length * 0.5);
}

} // namespace

QTransform composeViewTransform(const QPointF &viewCentre, float scale, const QPointF &position, const QPointF &imageCentre)
{
    // Qt applies the call made last to a point first, so the steps read from the bottom up:
    // subtract the image centre, subtract the position, scale, move to the view centre. With image
    // centre (200, 100), position (10, 0) and view centre (500, 300), image point (210, 100) lands
    // on (500, 300) at any scale.
    QTransform t;
    t.translate(viewCentre.x(), viewCentre.y());
    t.scale(scale, scale);
    t.translate(-position.x(), -position.y());
    t.translate(-imageCentre.x(), -imageCentre.y());
    return t;
}

QRectF mapRectByCorners(const QRectF &rect, const QTransform &transform)
{
    // Two opposite corners are enough while the transform only scales and shifts, as
    // composeViewTransform's does. A rotation would need all four corners and could give a
    // negative width here.
    const QPointF a = transform.map(QPointF(rect.x(), rect.y()));
    const QPointF b = transform.map(QPointF(rect.x() + rect.width(), rect.y() + rect.height()));
    return QRectF(a.x(), a.y(), b.x() - a.x(), b.y() - a.y());
}

int previewThumbnailWidth()
{
    // Truncated to whole pixels: a factor of 1.5 gives 202, not 202.5.
    return int(135.0f * screenScaleFactor());
}

void invertImage(QImage &image)
{
    if (image.isNull())
        return;
    // Whole rows are inverted byte by byte, padding included, so an alpha channel would be
    // inverted as well. scanLine detaches shared pixels first, which leaves other copies of the
    // image unchanged.
    const int bytes = image.bytesPerLine();
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int i = 0; i < bytes; ++i)
            line[i] = uchar(~line[i]);
    }
}

// ---------------------------------------------------------------------------------------------
// Object and modes

Engine *Engine::instance()
{
    // Built on the first call, under the language's guard for static locals. Code run by the
    // constructor has to use the pointer it is given, since calling instance() from there would
    // re-enter the initialisation.
    static Engine engine;
    return &engine;
}

Engine::Engine()
    : QObject(nullptr)
{
    const QStringList roots = QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
    // The path ends in a slash, so file names are appended to it directly.
    m_dataPath = (roots.isEmpty() ? AppPaths::userDataPath() : roots.first()) + QStringLiteral("/");
    QDir().mkpath(m_dataPath);

    historyTimer.setSingleShot(true);
    m_decoder = new PhotoDecoder(this);
    // The thread signals its end from outside the engine's thread. The queued connection makes
    // openDecoded run in the engine's thread, from its event loop.
    connect(m_decoder, &QThread::finished, this, &Engine::openDecoded, Qt::QueuedConnection);
    faceRecognize = new FaceRecognize;
    sunrays = new Sunrays;
    setCanvasTool(CanvasSlot::Sunrays, sunrays);
    // A hook that is already set is kept.
    if (!plugins().blendRays)
        plugins().blendRays = [](QImage &photo, const QImage &rays, const SunraysPreset &p) {
            // Blending works on a local copy, so the caller's rays stay as they are even if the
            // layer is written to. The copy shares its pixels until then.
            QImage layer = rays;
            Sunrays::blendRays(photo, layer, p);
        };
    installHistoryHooks();
    createEffectLoaders();
    SpotRemoval::install(this);
    Graduated::install(this);
    FaceSelector::install(this);
    Patch::install(this);
    RedEyes::install(this);
    FacePlastic::install(this);
    FgExtract::install(this);
    m_crop = new Crop(this);
    setCanvasTool(CanvasSlot::Crop, m_crop);
    m_geometry = new Geometry;
    setCanvasTool(CanvasSlot::Geometry, m_geometry);
    createTextureLoaders();
    createLabelTools();
    Clipart::install(this);
    // The engine is a static object and outlives main, so its threads are stopped while the
    // application object still exists. Without an application there is nothing to connect to, and
    // the destructor stops them.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &Engine::stopThreads);
    // G'MIC's command library is unpacked now rather than at the first command.
    try {
        // A non-empty buffer counts as success. An exception is logged and goes no further, so the
        // engine still starts without the command library.
        m_gmicLibraryReady = gmic::decompress_stdlib()._width > 0;
    } catch (...) {
        TLOG_ERROR << "GMIC error" << "the command library could not be unpacked";
    }
}

Engine::~Engine()
{
    // The threads end before the documents and tools they may be using are deleted. stopThreads
    // also uses faceRecognize and sunrays, so it has to run before those deletes, and it must bear
    // a second call after aboutToQuit.
    stopThreads();
    releaseDocument();
    delete faceRecognize;
    delete sunrays;
    delete m_geometry;
    m_geometry = nullptr;
}

// The cast is unchecked: this slot must hold nothing but an FgExtract. While the slot is empty the
// result is null.
FgExtract *Engine::fgExtractTool() const { return static_cast<FgExtract *>(canvasTool(CanvasSlot::FgExtract)); }

Geometry *Geometry::ofEngine()
{
    return Engine::instance()->geometry();
}

void Engine::stopThreads()
{
    stopLoaders(true);
    faceMaskAbort = true;
    faceRecognize->stopThreads();
    historyTimer.stop();
    sunrays->delayTimer.stop();
    sunrays->fadeTimer.stop();
    imageReader.wait();
    // Cancel comes before wait, so that closing the program need not sit through the rest of a
    // decode.
    m_decoder->cancel();
    m_decoder->wait();
}

Document *Engine::currentDocument() const
{
    // releaseDocument empties the list without touching currentIndex. The upper bound therefore
    // matters: index 0 with no documents left gives null, not a read past the end.
    return currentIndex >= 0 && currentIndex < documents.size() ? documents[currentIndex] : nullptr;
}

bool Engine::useGpu()
{
    int state = useGpuState().load();
    if (state < 0) {
        QSettings settings;
        state = settings.value(QStringLiteral("Preferences/useGpu"), true).toBool() ? 1 : 0;
        int expected = -1;
        // Two threads may read the setting at the same time, or setUseGpu may come in between. The
        // exchange succeeds only while the state is still -1; otherwise expected receives the
        // value already stored, and that one is returned.
        if (!useGpuState().compare_exchange_strong(expected, state))
            state = expected;
    }
    return state == 1;
}

void Engine::setUseGpu(bool on)
{
    // Changes the running process only; the stored preference is left alone.
    useGpuState() = on ? 1 : 0;
}

void Engine::setMode(int mode, bool)
{
    Document *doc = currentDocument();
    if (doc)
        doc->preset.mode = mode;
    // Modes 0, 6, 7, 10, 11 and 28 close the local history, 19 and 26 leave it as it is, and the
    // remaining modes below 30 open one. Modes from 30 up do not touch it. Switching from 12 to 19
    // thus keeps the local history of 12, while switching from 12 to 13 starts it again at the
    // current position.
    if (mode < 30) {
        switch (mode) {
        case 0: case 6: case 7: case 10: case 11: case 28:
            localHistoryClose();
            break;
        case 19: case 26:
            break;
        default:
            localHistoryOpen();
            break;
        }
    }
    // A stroke whose release never came must not leave the history off.
    if (m_mode == 20 && mode != 20)
        historyEnabled = true;
    // Stored only now because the test above needs the mode being left.
    m_mode = mode;
    if (mode == 1)
        m_crop->restore();
    // The GPU view applies the geometry itself, while the CPU view needs a corrected working image
    // as soon as the tool opens. A render still reading that image has to finish first.
    if (mode == 2 && !useGpu() && doc) {
        waitRenderer();
        m_geometry->compute(doc);
    }
    emit checkHistoryButtons();
}

void Engine::localHistoryOpen()
{
    // Remembers where the history stood when the tool was entered; -1 when there were no steps
    // yet.
    if (Document *doc = currentDocument())
        doc->localHistoryStart = doc->historyPos;
}


// ---------------------------------------------------------------------------------------------
// Opening and closing

QStringList Engine::rawFormats()
{
    // Lower case and without the dot, the form isRawFile compares with.
    return {"3fr", "ari", "arw", "bay", "crw", "cr2", "cap", "raf", "dcs", "dcr", "dng", "drf", "eip",
            "erf", "fff", "iiq", "k25", "kdc", "mdc", "mef", "mos", "mrw", "nef", "nrw", "obm", "orf",
            "pef", "ptx", "pxn", "r3d", "raw", "rwl", "rw2", "rwz", "sr2", "srf", "srw", "x3f"};
}

QStringList Engine::imageFormats() { return OpenLimits::pictureFormats(); }

QStringList Engine::supportedFormats()
{
    return rawFormats() + imageFormats();
}

bool Engine::isRawFile(const QString &path)
{
    // Decided by the last suffix alone, in any case: "a.b.CR2" is raw. The file's content is not
    // looked at.
    return rawFormats().contains(QFileInfo(path).suffix().toLower());
}

namespace {
// The turned copies of oriented photos: a photo of the size of one let go before is turned
// into its memory, touched already, instead of fresh memory.
QImage turnTarget(int width, int height)
{
    static QMutex mutex;
    static ImageBufferPool pool;
    // The pool is shared by all callers, and the lock keeps it consistent when pictures are turned
    // in more than one thread.
    QMutexLocker lock(&mutex);
    return pool.take(width, height);
}

// RGB888 pixels turned as the orientation code says, into a kept buffer; null for a code
// that leaves the picture as it is or when there is no memory.
QImage turnedRgb(const QImage &image, int orientation)
{
    const int w = image.width(), h = image.height();
    // Byte offsets: last is the start of the bottom row, right the last pixel within a row. They
    // are computed in ptrdiff_t because the product for a large photo can exceed an int.
    const ptrdiff_t stride = image.bytesPerLine(), last = ptrdiff_t(h - 1) * stride, right = ptrdiff_t(w - 1) * 3;
    // Where the source pixel of the turned one at (0, 0) lies, and how far it moves for a
    // step right and a step down in the turned picture.
    ptrdiff_t origin = 0, across = 3, down = stride;
    // Code 6 on a picture 4 wide and 2 high: the result is 2 wide and 4 high, its first pixel
    // comes from the bottom left, a step right reads one row higher and a step down one column
    // further right. The left column, read upwards, becomes the top row.
    switch (orientation) {
    case 2: origin = right; across = -3; down = stride; break;          // mirrored
    case 3: origin = last + right; across = -3; down = -stride; break;  // half a turn
    case 4: origin = last; across = 3; down = -stride; break;           // upside down
    case 5: origin = 0; across = stride; down = 3; break;               // transposed
    case 6: origin = last; across = -stride; down = 3; break;           // a quarter turn right
    case 7: origin = last + right; across = -stride; down = -3; break;  // transversed
    case 8: origin = right; across = stride; down = -3; break;          // a quarter turn left
    default: return QImage();
    }
    // Codes 5 to 8 exchange width and height.
    const bool sideways = orientation >= 5;
    QImage out = turnTarget(sideways ? h : w, sideways ? w : h);
    if (out.isNull())
        return out;
    const uchar *from = image.constBits();
    uchar *to = out.bits();
    const int width = out.width(), height = out.height();
    const qsizetype toStride = out.bytesPerLine();
    // In tiles, so that a turned row's reads down a column share cache lines with the next rows';
    // bands of tiles go to the row workers.
    constexpr int Tile = 32;
    // The number of bands is rounded up: 100 rows give (100 + 31) / 32 = 4, the last holding rows
    // 96 to 99. Each band writes its own rows of the result, so the workers need no lock among
    // themselves.
    RowWorkers::run((height + Tile - 1) / Tile, 1, [&](int firstBand, int lastBand) {
        for (int y0 = firstBand * Tile; y0 < std::min(height, lastBand * Tile); y0 += Tile)
            for (int x0 = 0; x0 < width; x0 += 2 * Tile)
                for (int y = y0; y < std::min(height, y0 + Tile); ++y) {
                    // Both pointers are worked out afresh for each row of a tile from the tile's
                    // corner; the inner loop then only adds the fixed steps.
                    const uchar *p = from + origin + y * down + x0 * across;
                    uchar *q = to + y * toStride + 3 * x0;
                    for (int x = x0; x < std::min(width, x0 + 2 * Tile); ++x, p += across, q += 3) {
                        q[0] = p[0];
                        q[1] = p[1];
                        q[2] = p[2];
                    }
                }
    });
    // What else the picture carries goes along as it is.
    out.setColorSpace(image.colorSpace());
    out.setDotsPerMeterX(image.dotsPerMeterX());
    out.setDotsPerMeterY(image.dotsPerMeterY());
    out.setOffset(image.offset());
    out.setDevicePixelRatio(image.devicePixelRatio());
    for (const QString &key : image.textKeys())
        out.setText(key, image.text(key));
    return out;
}
} // namespace

QImage Engine::orientImage(const QImage &image, int orientation)
{
    // A null result, as when no buffer could be had, is no error: Qt's own transforms below then
    // do the work, as they do for other pixel formats.
    if (image.format() == QImage::Format_RGB888 && orientation >= 2 && orientation <= 8) {
        const QImage turned = turnedRgb(image, orientation);
        if (!turned.isNull())
            return turned;
    }
    // Turns by quarters need no interpolation, so the fast mode moves the pixels without blurring
    // them.
    auto rotated = [&image](qreal degrees) { return image.transformed(QTransform().rotate(degrees), Qt::FastTransformation); };
    switch (orientation) {
    case 2: return image.mirrored(true, false);
    case 3: return rotated(180);
    case 4: return image.mirrored(false, true);
    case 5: return rotated(90).mirrored(true, false);  // transpose
    case 6: return rotated(90);
    case 7: return rotated(90).mirrored(false, true);  // transverse
    case 8: return rotated(-90);
    // Code 1 and unknown codes give back the same picture, sharing its pixels.
    default: return image;
    }
}

bool Engine::limitImage(QImage &image)
{
    // The cast makes the whole product 64-bit: 30000 x 30000 x 3 is 2.7 billion, more than an int
    // holds. The size is counted at three bytes per pixel whatever the format.
    const qint64 bytes = qint64(image.width()) * image.height() * 3;
    if (bytes <= ImageByteLimit)
        return false;
    // The byte count grows with the square of the side, hence the root: a picture of twice the
    // limit gets a factor of about 0.707 on each side.
    const double factor = std::sqrt(double(ImageByteLimit) / double(bytes));
    // Rounded down: a side rounded up could leave the image above the limit.
    const QSize size(std::max(1, int(image.width() * factor)), std::max(1, int(image.height() * factor)));
    image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    qDebug() << "Engine::limitImage" << factor << image.size()
             << qint64(image.width()) * image.height() * 3 / 1048576;
    return true;
}

Engine::OpenError Engine::open(const QString &path)
{
    // A decode still running is cancelled and waited for before the new one starts, so that the
    // result finishOpen takes belongs to this path.
    cancelOpen();
    m_decoder->wait();
    startOpen(path);
    return finishOpen();
}

bool Engine::startOpen(const QString &path)
{
    qDebug() << "try to open image:" << path;
    return m_decoder->decode(path);
}

bool Engine::openDecoding() const { return m_decoder->isRunning(); }

int Engine::openProgress() const { return m_decoder->percent(); }

void Engine::cancelOpen() { m_decoder->cancel(); }

namespace {
// The contrast mean the open's worker measured, for the image with that cache key.
struct OpenedMean {
    // 0 stands for no measured mean; precompute tests for it.
    qint64 key = 0;
    int mean = 0;
} g_openedMean;
} // namespace

Engine::OpenError Engine::finishOpen()
{
    // The previous document stays open until closeDocument further down, so a cancelled or failed
    // decode leaves it in place and only the reason is recorded.
    const DecodedPhoto decoded = m_decoder->takeResult();
    const QString &path = decoded.path;
    if (decoded.cancelled) {
        qDebug() << "open cancelled:" << path;
        m_lastOpenError = decoded.why;
        return OpenFailed;
    }
    const QFileInfo info(path);
    fileSuffix = info.suffix();
    rawFile = isRawFile(path);
    if (decoded.image.isNull()) {
        TLOG_ERROR << "cant load image" << path << decoded.why;
        m_lastOpenError = decoded.why;
        return OpenFailed;
    }
    // The nothrow form gives null instead of an exception, which lets the shortage be reported
    // like other open errors.
    auto *doc = new (std::nothrow) Document;
    if (!doc) {
        qCritical() << "can't create document" << path;
        m_lastOpenError = tr("Not enough memory to open the file.");
        return OpenFailed;
    }

    // The metadata that goes with the photo (the reader thread is no longer started, but
    // wait for one a caller may have run).
    imageReader.wait();
    // Cleared first, or entries of the previous photo that this one lacks would remain.
    imageReader.metadata.clear();
    imageReader.metadata.insert(QStringLiteral("FileName"), info.fileName());
    imageReader.setFileName(path);
    imageReader.adopt(decoded.metadata);

    const QImage &origin = decoded.image;
    // These images all share the decoded pixels. A copy is made only when one of them is written
    // to, so opening costs the memory of one picture, not of eight.
    doc->preset.originImg = origin;
    doc->images[0] = origin;
    doc->preset.mainFileImg = origin;
    doc->preset.croppedFileImg = origin;
    doc->preset.mainImg = origin;
    doc->basePreset.croppedFileImg = doc->preset.croppedFileImg;
    doc->basePreset.mainFileImg = doc->preset.mainFileImg;
    doc->basePreset.originImg = doc->preset.originImg;
    doc->basePreset.mainImg = doc->preset.mainImg;
    // The mean is stored with the image's cache key, so precompute takes it only for exactly these
    // pixels and measures again for others.
    g_openedMean = {origin.cacheKey(), decoded.contrastMean};
    if (HistogramWidget *panel = histogram())
        panel->offerReduced(origin, decoded.histogramSource);

    // This has to come before closeDocument deletes the previous document. The icon is renewed
    // even when no edits were kept if a saved state had been restored, as that state may now be
    // gone.
    if (Document *previous = currentDocument()) {
        const bool kept = saveEdits(previous);
        if (previewWidget() && (kept || previous->stateRestored))
            previewWidget()->updateItemIcon(previous->path, kept);
    }
    // The new document is not in the list yet, so closing does not delete it along with the old
    // one.
    closeDocument();

    doc->path = path;
    doc->fileTime = info.lastModified();
    retouchApplied = false;
    geometryCommitted = false;
    documents.append(doc);
    currentIndex = documents.size() - 1;
    m_lastOpenError.clear();
    // closeDocument has just withdrawn the base exposure; this publishes the new photo's.
    publishDocumentBase();
    // The text tool never scales a label above the photo's height.
    if (!doc->preset.mainImg.isNull())
        maxTextSize = doc->preset.mainImg.height();
    // fillMeta works on the current document, so the new one must already be in the list.
    if (decoded.metadataRead)
        fillMeta();

    const QString leftover = m_dataPath + QStringLiteral("raw.tiff");
    if (QFile::exists(leftover))
        QFile::remove(leftover);
    return decoded.reduced ? OpenedReduced : Opened;
}

QMap<QString, QString> Engine::imageMetadata()
{
    // The reader thread may still be writing the map. The caller gets its own copy once it is
    // done.
    imageReader.wait();
    return imageReader.metadata;
}

void Engine::fillMeta()
{
    Document *doc = currentDocument();
    if (!doc)
        return;
    // The reader has reported; make sure it is done before its fields are read.
    imageReader.wait();
    // The resolution is taken from the opened pixels, not from what the metadata says.
    imageReader.setResolution(doc->preset.originImg.size());
    doc->source = imageReader.source();
    if (HistogramWidget *panel = histogram())
        panel->showExifInfo(imageReader.metadata);
}

void Engine::releaseDocument()
{
    // The document leaves the list before its destructor runs. currentIndex keeps its value, and
    // currentDocument answers null through its range check.
    if (!documents.isEmpty())
        delete documents.takeLast();
    qDeleteAll(documents);
    documents.clear();
}

void Engine::closeDocument()
{
    // A running render may still read the documents.
    waitRenderer();
    releaseDocument();
    if (m_cpuRenderer)
        m_cpuRenderer->clear();
    // The before pane shows the document's slot 1 without a copy: it lets go of it too.
    if (m_cpuRendererOrigin)
        m_cpuRendererOrigin->clear();
    // The histogram's copy of the edit holds the photo's pixels: their memory can serve the next photo.
    if (HistogramWidget *panel = histogram())
        panel->releasePhoto();
    // No document is left at this point, so this withdraws the published exposure.
    publishDocumentBase();
}

void Engine::publishDocumentBase()
{
    if (const Document *doc = currentDocument())
        DocumentFallback::publishBaseExposure(doc->basePreset.exposure);
    else
        DocumentFallback::publishBaseExposure(std::nullopt);
}

QString Engine::saveImageToCache(QImage img)
{
    const QString folder = cacheFolder();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("clipboard_") + QString::number(QDateTime::currentMSecsSinceEpoch())
                         + QStringLiteral(".png");
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves no half picture under the final name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !img.save(&file, "PNG") || !file.commit()) {
        TLOG_ERROR << "saveImageToCache: can't write" << path << file.errorString();
        return QString();
    }
    return path;
}

QString Engine::cacheClipboardImage()
{
    // The mime data belongs to the clipboard and must not be deleted. Each failed check is logged
    // and gives an empty path, which both callers take as nothing to do.
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!mime) {
        TLOG_ERROR << "!mimeData";
        return QString();
    }
    if (!mime->hasImage()) {
        TLOG_ERROR << "!mimeData->hasImage()";
        return QString();
    }
    const QImage img = qvariant_cast<QImage>(mime->imageData());
    if (img.isNull()) {
        TLOG_ERROR << "img.isNull()";
        return QString();
    }
    const QString path = saveImageToCache(img);
    if (path.isEmpty())
        TLOG_ERROR << "path.isEmpty()";
    return path;
}

void Engine::pasteImageFromClipboard()
{
    const QString path = cacheClipboardImage();
    if (path.isEmpty())
        return;
    // Directly connected slots run before emit returns, which is why the mode is tested only
    // afterwards. If it did not become 24, the stored picture is not added.
    emit modeClipartActivate();
    // The clipart panel takes the stored file as a new layer once mode 24 is on.
    if (m_mode == 24)
        if (ClipartWidget *panel = clipartWidget())
            panel->addImage(path);
}

void Engine::openImageFromClipboard()
{
    const QString path = cacheClipboardImage();
    if (!path.isEmpty())
        emit openImageRequested(path, false);
}

// ---------------------------------------------------------------------------------------------
// Start-up services

void Engine::loadFonts()
{
    QElapsedTimer timer;
    timer.start();
    const QDir fonts(AppPaths::dataRoot() + QStringLiteral("/Fonts"));
    // A missing folder gives an empty list, and a file Qt cannot read as a font is passed over,
    // since the result is not checked.
    for (const QString &name : fonts.entryList(QDir::Files))
        QFontDatabase::addApplicationFont(fonts.filePath(name));
    qDebug().noquote() << LogTag::Timing << "loadFonts:" << timer.elapsed() << "ms" << LogTag::Plain;
}

QString Engine::languageCode()
{
    QSettings settings;
    QString code;
    if (settings.contains(QStringLiteral("lang"))) {
        code = settings.value(QStringLiteral("lang")).toString();
    } else {
        code = systemLanguageCode();
        // The system's language is stored on the first call, so later changes of the system
        // setting do not alter the program's language.
        settings.setValue(QStringLiteral("lang"), code);
    }
    // Russian, with or without a region, is answered with an empty code. localeResourcePath then
    // uses the root folder instead of a language folder.
    if (code.startsWith(QLatin1String("ru"), Qt::CaseInsensitive))
        return QString();
    return code;
}

QString Engine::localeResourcePath()
{
    const QString code = languageCode();
    const QString root = QStringLiteral("://resources/locale/");
    // With "de" this is the folder de/ under the root when the resources hold one; a language
    // without its own folder falls back to the root.
    if (!code.isEmpty() && QDir(root + code + QStringLiteral("/")).exists())
        return root + code + QStringLiteral("/");
    return root;
}

QStringList Engine::translationFiles(const QString &code)
{
    // The Portuguese files are stored only under the Brazilian code.
    const QString c = code == QLatin1String("pt") ? QStringLiteral("pt-br") : code;
    const QString folder = AppPaths::dataRoot() + QStringLiteral("/lang/");
    return {folder + QStringLiteral("lang_") + c, folder + QStringLiteral("qtbase_") + c};
}

void Engine::loadTranslators()
{
    const QStringList files = translationFiles(languageCode());
    appTranslator.load(files.at(0));
    // Qt keeps a pointer to an installed translator, so both are members that stay alive. The one
    // installed last is searched first: Qt's own texts are looked up before the program's.
    QCoreApplication::installTranslator(&appTranslator);
    qtTranslator.load(files.at(1));
    QCoreApplication::installTranslator(&qtTranslator);
}

QString Engine::utmCampaign() const
{
    // Raw photos are grouped under one word: a .cr2 file gives "raw", while photo.jpg gives "jpg".
    // The suffix comes from a file name, so it is percent-encoded.
    const QString campaign = rawFile ? QStringLiteral("raw") : fileSuffix;
    return QStringLiteral("&utm_campaign=") + QString::fromLatin1(QUrl::toPercentEncoding(campaign));
}

// ---------------------------------------------------------------------------------------------
// View transform and compute

void Engine::setGlWidget(GLWidget *view)
{
    m_glWidget = view;
    if (view)
        view->setHost(this);
}

void Engine::setGlWidgetOrigin(GLWidget *view)
{
    m_glWidgetOrigin = view;
    if (view)
        view->setHost(this);
}

bool Engine::renderDocument(bool originView, bool uneditedSource, GlViewDocument &document)
{
    Document *doc = currentDocument();
    if (!doc)
        return false;
    // The compare state is taken afresh from the base, so the second view does not show a state
    // left by an earlier comparison.
    if (originView)
        doc->comparePreset = doc->basePreset;
    // These are pointers into the open document, good only until closeDocument deletes it.
    document.source = uneditedSource ? &doc->comparePreset : &doc->preset;
    document.current = &doc->preset;
    QTransform transform = doc->transform;
    QRectF visible = doc->viewRect;
    if (originView) {
        // The second view is placed like the main one, from its own position.
        const QSize view = viewPixelSize();
        const QImage &source = beforeImage(doc);
        transform = composeViewTransform(QPointF(view.width() * 0.5, view.height() * 0.5), doc->scale, doc->originPos,
                                         QPointF(source.width() * 0.5, source.height() * 0.5));
        // Cut to the view's bounds, as placeView does for the main view, so the rectangle covers
        // just the part that can be seen.
        visible = mapRectByCorners(QRectF(QPointF(0, 0), QSizeF(source.size())), transform)
                      .intersected(QRectF(QPointF(0, 0), QSizeF(view)));
    }
    document.view.viewScale = doc->scale;
    document.view.viewOffset = originView ? doc->originPos : doc->pos;
    document.view.uneditedImageSize = doc->images[0].size();
    document.view.imageRectInView = visible;
    document.view.viewTransform = transform;
    document.view.vignettingImageSize = doc->preset.mainImg.size();
    document.viewTranslation = QPointF(transform.dx(), transform.dy());
    document.mainImageSize = doc->preset.mainImg.size();
    return true;
}

void Engine::computeGeometry(QRectF &rect, QTransform &transform)
{
    Geometry::computeTransform(rect, currentDocument(), transform);
}

bool Engine::viewResized(bool originView, float &viewScale, QPointF &viewPosition)
{
    Document *doc = currentDocument();
    if (!doc)
        return false;
    // A positive fitMul means the picture was last fitted, so it is fitted again to the new size.
    // After a manual zoom it is negative: the scale stays and only the position is bounded anew.
    // No render is requested here.
    if (fitMul > 0)
        fitInViewUpd(fitMul, false);
    else
        moved(false);
    viewScale = doc->scale;
    viewPosition = originView ? doc->originPos : doc->pos;
    return true;
}

QSize Engine::viewPixelSize() const
{
    if (useGpu())
        return widgetPixelSize(m_glWidget);
    return widgetPixelSize(m_cpuRenderer ? m_cpuRenderer->viewWidget() : nullptr);
}

void Engine::endNormalView()
{
    if (normalView)
        emit normalViewEnding();
}

void Engine::waitRenderer()
{
    if (m_cpuRenderer)
        m_cpuRenderer->wait();
}

void Engine::fitInView(float mul)
{
    fitInViewUpd(mul, true);
}

void Engine::fitInViewUpd(float mul, bool needUpdate)
{
    Document *doc = currentDocument();
    if (!doc)
        return;
    // The crop, geometry and background tools fit with their own factor.
    if (m_mode == 1)
        mul = m_crop->fitFactor;
    else if (m_mode == 2)
        mul = m_geometry->fitScale;
    else if (m_mode == 20)
        mul = ToolFitMultiplier;
    // Written as a negated test so that it also catches a factor that is not a number, besides
    // zero and negative ones.
    if (!(mul > 0))
        mul = 0.99f;
    const QSize view = viewPixelSize();
    const QSize image = shownImageSize(doc);
    if (image.isEmpty() || view.isEmpty())
        return;
    const float iw = image.width(), ih = image.height();
    const float vw = view.width(), vh = view.height();
    // The side that is relatively longer sets the scale, with one pixel added to the image. An
    // image of 3999 x 1999 in a view of 1000 x 800 is limited by its width: 1000 / 4000 = 0.25,
    // and with a factor of 0.99 the scale is 0.2475.
    const float s = (iw / ih > vw / vh) ? vw / (iw + 1) : vh / (ih + 1);
    // Kept for viewResized, which repeats the fit with it.
    fitMul = mul;
    applyViewScale(s * mul, needUpdate);
}

void Engine::fitRectInView(QRectF rect)
{
    Document *doc = currentDocument();
    if (!doc || rect.width() <= 0 || rect.height() <= 0)
        return;
    // A negative factor marks a chosen zoom, so a later resize does not go back to the whole
    // picture.
    fitMul = -1;
    const QSize view = viewPixelSize();
    float s = std::min(float(view.width() / rect.width()), float(view.height() / rect.height()));
    const QSize image = doc->preset.mainImg.size();
    const QSize scaled = roundedSize(QSizeF(image) * s);
    // If the whole image would be smaller than the view in both directions, the view does not zoom
    // out below its present scale.
    if (scaled.width() < view.width() && scaled.height() < view.height())
        s = std::max(s, doc->scale);
    // Scales near 1 snap to 1, where image and device pixels match and nothing has to be
    // resampled.
    if (s >= 0.95f && s <= 1.05f)
        s = 1;
    const int cx = (image.width() - 1) / 2, cy = (image.height() - 1) / 2;
    // The position counts from the image centre. In an image 101 wide the centre is 50, so a
    // rectangle at x 60 with width 20 gives 70 - 50 = 20.
    doc->pos = QPointF(rect.x() + rect.width() / 2 - cx, rect.y() + rect.height() / 2 - cy);
    applyViewScale(s, true);
}

void Engine::view100()
{
    setScale(1.0f);
}

void Engine::setScale(float scale)
{
    // Crop and geometry keep the scale they fit for themselves, so modes 1 and 2 ignore the
    // request. addPos, setPos and zoomShift hold to the same rule.
    if (!currentDocument() || m_mode == 1 || m_mode == 2)
        return;
    fitMul = -1;
    applyViewScale(scale, true);
}

void Engine::moved(bool needUpdate)
{
    // Applying the unchanged scale again bounds the new position and repaints the view's images.
    if (Document *doc = currentDocument())
        applyViewScale(doc->scale, needUpdate);
}

void Engine::addPos(QPointF pos, bool needUpdate)
{
    Document *doc = currentDocument();
    if (!doc || m_mode == 1 || m_mode == 2)
        return;
    const float f = screenScaleFactor();
    doc->pos += QPointF(pos.x() * f, pos.y() * f);
    moved(needUpdate);
}

void Engine::setPos(QPointF pos, bool needUpdate)
{
    Document *doc = currentDocument();
    if (!doc || m_mode == 1 || m_mode == 2)
        return;
    // Taken over as it is, without the screen factor that addPos applies to its shift.
    doc->pos = pos;
    moved(needUpdate);
}

void Engine::zoomShift(QPointF shift, bool in)
{
    Document *doc = currentDocument();
    if (!doc || m_mode == 1 || m_mode == 2)
        return;
    fitMul = -1;
    const float s = doc->scale;
    const float s2 = in ? s * ZoomStep : s / ZoomStep;
    const float f = screenScaleFactor();
    // Keeps the image point under the cursor in place, with shift measured from the view centre.
    // At scale 1, a shift of 100 and a new scale of 2 the position grows by 100 - 50 = 50; the
    // cursor pointed at 100 before and at 50 + 100 / 2 = 100 after. A zero shift zooms about the
    // centre.
    doc->pos += QPointF(f * (shift.x() / s - shift.x() / s2), f * (shift.y() / s - shift.y() / s2));
    applyViewScale(s2, true);
}

void Engine::zoomInShift(QPointF shift) { zoomShift(shift, true); }
void Engine::zoomOutShift(QPointF shift) { zoomShift(shift, false); }
void Engine::zoomIn() { zoomShift(QPointF(0, 0), true); }
void Engine::zoomOut() { zoomShift(QPointF(0, 0), false); }

// Beside the edit the before pane shows the photo in the edit's frame (crop, turn,
// distortion correction); alone ("original"), or once a tool baked the edits into the
// frame, it shows the photo as opened.
const QImage &Engine::beforeImage(const Document *doc) const
{
    const QImage &framed = doc->preset.mainFileImg;
    // The reference points into the document, so it must not be held across a close or a
    // replacement of these images.
    return splitView && !normalView && !doc->editsBaked && !framed.isNull() ? framed : doc->images[0];
}

Engine::Placement Engine::placeView(bool secondView, const QSize &viewSize, const QPointF &viewCentre)
{
    Document *doc = currentDocument();
    // A reference, so the bounded position is written back to the document and later moves start
    // from it.
    QPointF &position = secondView ? doc->originPos : doc->pos;
    const QImage &image = (secondView || normalView) ? beforeImage(doc) : doc->preset.mainImg;
    QRectF r(QPointF(0, 0), QSizeF((secondView || normalView) ? image.size() : shownImageSize(doc)));
    const QPointF centre(r.width() * 0.5, r.height() * 0.5);
    const float scale = doc->scale;

    // A first transform shows where the image would fall; after the position is corrected the
    // transform is composed again.
    QTransform t = composeViewTransform(viewCentre, scale, position, centre);
    QRectF m = mapRectByCorners(r, t);
    const double dx = keepInView(viewSize.width(), m.x(), m.width());
    const double dy = keepInView(viewSize.height(), m.y(), m.height());
    // The shift is in view pixels and the position in image pixels, with opposite signs. At scale
    // 0.5, moving the image 100 pixels right lowers the position by 200.
    position -= QPointF(dx / scale, dy / scale);

    Placement p;
    p.transform = composeViewTransform(viewCentre, scale, position, centre);
    m = mapRectByCorners(r, p.transform);
    p.visible = m.intersected(QRectF(QPointF(0, 0), QSizeF(viewSize)));
    if (!secondView) {
        doc->transform = p.transform;
        doc->viewRect = p.visible;
    } else {
        doc->originOffset = p.visible.topLeft();
    }
    doc->preset.vignettingPreset.updateArea(p.visible, p.transform, r.size().toSize());
    // The target image holds only the visible part, so drawing must begin at its corner. The
    // offset is applied under the transform and therefore counts in image pixels: a visible x of
    // 300 at scale 0.5 gives -600, which the scale turns back into -300.
    p.drawOffset = QPointF(-p.visible.x() / scale, -p.visible.y() / scale);
    return p;
}

void Engine::paintMainView(Document *doc, const QImage &work, const QRect &clip)
{
    // Smooth drawing blends only neighbouring source pixels, so below half size it would skip
    // some. Smaller views are drawn from an area-averaged copy instead.
    if (doc->scale >= 0.5f) {
        paintInto(doc->images[2], work, doc->transform, doc->imageOffset, false, clip);
    } else {
        const QImage small = reducedView(false).get(work, roundedSize(QSizeF(work.size()) * doc->scale));
        // The copy already has the view's scale, so its offset is in view pixels, unlike
        // imageOffset.
        paintInto(doc->images[2], small, translationOnly(doc->transform), -doc->viewRect.topLeft(), false, clip);
    }
}

void Engine::applyViewScale(float scale, bool needUpdate)
{
    Document *doc = currentDocument();
    if (!doc || computeSuspended)
        return;
    // The slots and the placement are about to change, and a running render may still be reading
    // them.
    waitRenderer();
    const QSize view = viewPixelSize();
    const QPointF centre(view.width() * 0.5, view.height() * 0.5);
    doc->scale = std::clamp(scale, MinViewScale, MaxViewScale);

    doc->originPos = doc->pos;
    const Placement main = placeView(false, view, centre);
    // placeView has just bounded the main position. The second view starts from that value and is
    // then bounded for its own picture, which may have another size.
    doc->originPos = doc->pos;
    const bool second = splitView || normalView;
    Placement other;
    if (second)
        other = placeView(true, view, centre);

    // The GPU view places the image by the document's transform, so none of the view-sized slots
    // below are needed.
    if (useGpu()) {
        doc->comparePreset = doc->basePreset;
        emit zoomChanged();
        if (needUpdate)
            compute();
        return;
    }

    ImageSet &set = doc->images;
    const QSize viewSize = roundedSize(main.visible.size());
    // Slot 2 is the main view's picture, just as large as the visible part. Its pixels are
    // undefined until paintMainView draws into it.
    set[2] = QImage(viewSize, QImage::Format_RGB888);
    set[5] = QImage(); // drawn again for the new placement below
    if (second)
        set[1] = QImage(roundedSize(other.visible.size()), QImage::Format_RGB888);
    // The retouch regions are painted into a copy of the working image.
    QImage work = doc->preset.mainImg;
    Preset &p = doc->preset;
    // Without reshaping or retouching, work still shares the working image's pixels and cache key,
    // so moving the view can reuse the reduced copy. Painting into work detaches it: the working
    // image stays unpainted and the reduction is made again.
    if (FacePlastic::anyReshaped(p))
        reshapeFaces(work, p);
    if (!p.healingBrushPreset.isEmpty() || !p.spotRemovalPreset.isEmpty() || !p.patchPreset.isEmpty())
        paintRetouchRegions(&work, &p);
    // Set before paintMainView, which reads it from the document.
    doc->imageOffset = main.drawOffset;
    const float s = doc->scale;

    paintMainView(doc, work, QRect());
    if (second) {
        const QImage &before = beforeImage(doc);
        if (s >= 0.5f) {
            paintInto(set[1], before, other.transform, other.drawOffset, false);
        } else {
            const QImage smallSource = reducedView(true).get(before, roundedSize(QSizeF(before.size()) * s));
            paintInto(set[1], smallSource, translationOnly(other.transform), -other.visible.topLeft(), false);
        }
    }
    syncToneTexture(doc);
    paintToneView(doc);
    // In mode 25 this is skipped, as compute has the tool prepare its rays there. Elsewhere the
    // rays in slot 7 are drawn into slot 8 under the main view's transform, so that they line up
    // with the photo.
    if (doc->preset.sunraysPreset.amount != 0 && !set[7].isNull() && m_mode != 25) {
        set[8] = QImage(viewSize, QImage::Format_RGB888);
        paintInto(set[8], set[7], main.transform, doc->imageOffset, false);
    }
    emit zoomChanged();
    if (needUpdate)
        compute();
}

void Engine::compute()
{
    Document *doc = currentDocument();
    if (!doc || computeSuspended)
        return;
    // Comes first because the steps below work from the preset as the receivers leave it.
    emit readPreset(doc->preset);
    if (m_mode == 11 && m_label)
        m_label->updateSelectedLabel(doc);
    if (SpotRemoval *tool = SpotRemoval::forMode(m_mode))
        tool->applyPreset(doc);
    if (m_mode == 25)
        sunrays->prepareRays(doc->preset.mainImg, doc->preset.sunraysPreset, doc, false);
    if (refitOnCompute || m_mode == 2) {
        if (!useGpu()) {
            waitRenderer();
            m_geometry->compute(doc);
            // The false keeps this from looping: with true, applyViewScale would call compute
            // again from within compute. The correction goes first, since the fit measures the
            // corrected image.
            fitInViewUpd(m_geometry->fitScale, false);
            refitOnCompute = false;
        }
        if (m_mode == 2 && useGpu())
            fitInViewUpd(m_geometry->fitScale, false);
    }
    if (m_mode != 2)
        if (HistogramWidget *panel = histogram())
            panel->compute(doc->preset, false);
    computeOnly();
}

void Engine::computeOnly()
{
    Document *doc = currentDocument();
    if (!doc || computeSuspended)
        return;
    emit startCompute();
    syncToneTexture(doc);
    if (!useGpu())
        paintToneView(doc);
    if (useGpu()) {
        if (m_glWidget)
            m_glWidget->requestRender();
    } else if (m_cpuRenderer) {
        // False asks for the view-sized render; computeSync passes true for the full-size one.
        m_cpuRenderer->setParamAndRender(false);
    }
    if (splitView) {
        if (useGpu()) {
            if (m_glWidgetOrigin) {
                // Handed over at each compute, because beforeImage can change between the framed
                // photo and the photo as opened.
                m_glWidgetOrigin->keepOriginalImage(beforeImage(doc));
                m_glWidgetOrigin->requestRender();
            }
        } else if (m_cpuRendererOrigin) {
            const QPoint at(int(std::lround(doc->originOffset.x())), int(std::lround(doc->originOffset.y())));
            // The second CPU view gets a pointer to slot 1, not a copy, placed at the offset
            // placeView stored for it.
            m_cpuRendererOrigin->setImage(&doc->images[1], at);
        }
    }
}

void Engine::computeSync()
{
    Document *doc = currentDocument();
    if (!doc)
        return;
    emit readPreset(doc->preset);
    // A working image that is not the cut of a valid frame is cut again. The CPU view's
    // working image is the cut as corrected: the correction is made again after a new cut.
    const CropPreset &frame = doc->preset.cropPreset;
    const bool correctedCut = !useGpu() && Geometry::corrects(doc->preset.geometryPreset);
    if (m_mode != 1 && frame.isValid()) {
        // Rounded, and at least one pixel on each side, so a very thin frame does not give an
        // empty size to compare with.
        const QSize cut(std::max(1, int(std::lround(frame.rect.width()))),
                        std::max(1, int(std::lround(frame.rect.height()))));
        const QSize working =
            correctedCut ? Geometry::keptRect(cut.width(), cut.height(), doc->preset.geometryPreset).size() : cut;
        // The size alone tells whether the working image fits the frame. With a correction, the
        // expected size is that of the part kept after it, so an image already corrected is not
        // cut again.
        if (doc->preset.mainImg.size() != working) {
            m_crop->crop(true);
            if (correctedCut) {
                waitRenderer();
                m_geometry->compute(doc);
            }
        }
    }
    // The GPU view corrects the geometry itself: the full-size render gets the
    // corrected pixels, the working image stays as the GPU view expects it.
    Preset &p = doc->preset;
    syncToneTexture(doc);
    // Cheap copies that share their pixels. They are taken before the correction replaces both
    // images and put back after the render.
    const QImage main = p.mainImg, mainFile = p.mainFileImg;
    const bool corrected = useGpu() && m_mode != 1 && Geometry::corrects(p.geometryPreset);
    if (corrected) {
        waitRenderer();
        m_geometry->compute(doc);
    }
    if (m_cpuRenderer) {
        m_cpuRenderer->setParamAndRender(true);
        // Waits for the full-size result, so it is ready when this returns and the corrected
        // images are not exchanged under a running render.
        m_cpuRenderer->wait();
    }
    if (corrected) {
        p.mainImg = main;
        p.mainFileImg = mainFile;
    }
}

void Engine::precompute(bool read, bool restored)
{
    Document *doc = currentDocument();
    if (!doc)
        return;
    if (read)
        emit readPreset(doc->preset);
    Preset &p = doc->preset;
    // Retouch edits are painted into the working images: keep them.
    const bool rebuild = !hasRetouchChanges();
    if (rebuild) {
        // An image already in this format comes back with the same cache key, so the mean measured
        // on opening still matches below. A converted one has a new key and is measured again.
        p.originImg = p.originImg.convertToFormat(QImage::Format_RGB888);
        p.mainImg = p.originImg;
        p.mainFileImg = p.originImg;
        if (g_openedMean.key != 0 && p.originImg.cacheKey() == g_openedMean.key)
            p.contrast.mean = g_openedMean.mean;
        else
            p.contrast.computeMean(p.originImg);
    }
    // A state just restored has nothing painted into its images, which come from the
    // opened or the saved photo: its frame is cut from them as after a rebuild.
    if (rebuild || restored) {
        // The frame is cut again from the photo (the crop tool edits the whole photo).
        if (m_mode != 1 && p.cropPreset.isValid())
            m_crop->crop(true);
        // The CPU view shows the corrected image; the tool's own image comes from its source.
        if (!useGpu() && m_mode != 1 && (Geometry::corrects(p.geometryPreset) || m_mode == 2))
            m_geometry->compute(doc);
    }
    if (useGpu() && m_glWidget) {
        // The crop above may have replaced the working image, so it is handed to the GPU view only
        // now. The tone texture follows only when it has an opacity and its mode is 1.
        m_glWidget->setImage(doc->preset.mainImg);
        if (doc->preset.tonePreset.opacity != 0 && doc->preset.tonePreset.mode == 1)
            m_glWidget->setToneTexture(doc->images[4]);
    }
    updateHistogram();
}

void Engine::updateHistogram()
{
    Document *doc = currentDocument();
    HistogramWidget *panel = histogram();
    if (!doc || !panel)
        return;
    const Preset &p = doc->preset;
    // The GPU view corrects the geometry itself: its histogram counts the cut as the CPU
    // view's working image holds it, corrected.
    QImage source = !useGpu() ? p.mainImg
                    : (p.cropPreset.isValid() && !p.croppedFileImg.isNull()) ? p.croppedFileImg
                                                                             : p.originImg;
    if (useGpu() && Geometry::corrects(p.geometryPreset)) {
        QImage corrected;
        // A temporary Geometry does the correction, which leaves the engine's tool and the
        // document's images alone.
        Geometry().computeOne(source, corrected, p.geometryPreset);
        source = corrected;
    }
    panel->setImage(source, doc->images[4]);
    panel->compute(doc->preset, true);
}
