/*
 * Cuts an object out of a photo and lays it over a background, in three steps counted by currStep.
 * In step 0 strokes on a small working copy seed a watershed that yields a mask; in step 1 that
 * mask, scaled to the photo, is corrected with a brush; in step 2 it becomes the alpha of a
 * movable, rotatable object. init must come first, since it sets the working copy, its scale and
 * sourceImage, which keeps the photo while mainImg holds the background. The mouse handlers edit
 * the document's record, and setStep prepares the data for the step being entered.
 */
#include "tools/fgextract.h"

#include "algorithms/gmicthread.h"
#include "core/logging.h"
#include "core/threadpool.h"
#include "engine/brushdab.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/composition/fgextractwidget.h"
#include "imagefiles/openlimits.h"
#include "platform/screenscale.h"
#include "render/cpu/cpuviewport.h"
#include "tools/spotremoval.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QList>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

int fgExtractPreviewOpacity = 50;

namespace {
// While this is set, runGmic calls it instead of starting a GmicThread.
FgExtract::GmicRunner g_gmicRunner;

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
int nearest(double v) { return int(std::floor(v + 0.5)); }

// QString::number ignores the user's locale, so a decimal comma cannot get into a G'MIC command.
QString gnum(double v) { return QString::number(v, 'g', 6); }

QImage toGrey(const QImage &image) { return image.convertToFormat(QImage::Format_Grayscale8); }

QImage scaledGrey(const QImage &image, const QSize &size)
{
    return toGrey(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// Tests the raw bytes of all channels, so in an ARGB32 image an opaque black pixel counts through
// its alpha. The padding at the end of a row is left out, as its content means nothing.
bool anyByte(const QImage &image)
{
    if (image.isNull())
        return false;
    const int bytes = image.width() * image.depth() / 8;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        for (int x = 0; x < bytes; ++x)
            if (row[x])
                return true;
    }
    return false;
}

// f(y) for rows [0, count), in chunks on the row workers.
template <class F>
void eachRow(int count, F f)
{
    RowWorkers::run(count, RowChunk, [&](int first, int last) {
        for (int y = first; y < last; ++y)
            f(y);
    });
}

// The list as one w x h image of the given channels; the buffers of an earlier
// call of the same size are kept (fresh pages cost more than the pass itself).
bool shapeList(gmic_list<float> &list, const QList<int> &channels, int w, int h)
{
    try {
        // Reassigning the list's length drops its images, even to the same length.
        if (list._width != unsigned(channels.size()))
            list.assign(unsigned(channels.size()));
        // assign sets the size but leaves the pixel values undefined, so callers must write all of
        // them.
        for (int i = 0; i < channels.size(); ++i)
            list._data[i].assign(unsigned(w), unsigned(h), 1, unsigned(channels[i]));
    } catch (gmic_exception &e) {
        TLOG_ERROR << "GMIC error" << QString::fromLocal8Bit(e.what() ? e.what() : "");
        // An emptied list cannot be mistaken for a usable one the next time the shared scratch is
        // taken.
        list.assign(0);
        return false;
    } catch (const std::bad_alloc &) {
        TLOG_ERROR << "GMIC error" << "out of memory";
        list.assign(0);
        return false;
    }
    return true;
}

// One single-channel float image of the grey bytes inside area.
bool greyToList(const QImage &grey, const QRect &area, gmic_list<float> &list)
{
    // The area must lie inside the image, because the rows are read without clipping. The float
    // plane has no padding between rows, unlike the QImage, hence the two ways of finding a row.
    if (!shapeList(list, {1}, area.width(), area.height()))
        return false;
    float *plane = list._data[0]._data;
    const int w = area.width(), x0 = area.x(), y0 = area.y();
    eachRow(area.height(), [&](int y) {
        const uchar *row = grey.constScanLine(y0 + y) + x0;
        float *out = plane + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x)
            out[x] = row[x];
    });
    return true;
}

bool greyToList(const QImage &grey, gmic_list<float> &list) { return greyToList(grey, grey.rect(), list); }

// Pixels of the largest image in the list.
size_t listPixels(const gmic_list<float> &list)
{
    // Channels are not counted: a 1024 x 768 colour image gives 786432, the same as a grey one.
    size_t most = 0;
    for (unsigned i = 0; i < list._width; ++i)
        most = std::max(most, size_t(list._data[i]._width) * list._data[i]._height * list._data[i]._depth);
    return most;
}

// The working copy's size: at most 1024 x 1024.
constexpr size_t WorkingCopyPixels = size_t(1024) * 1024;

bool listMatches(const gmic_list<float> &list, unsigned index, const QSize &size)
{
    // Callers check this after a G'MIC run, because they then walk the plane by the width and
    // height of their own image and would read past a smaller one.
    return list._width > index && int(list._data[index]._width) == size.width()
        && int(list._data[index]._height) == size.height();
}

// grey byte = toByte(plane 0 of list[index]).
template <class F>
void planeToGrey(const gmic_list<float> &list, unsigned index, QImage &grey, F toByte)
{
    const float *plane = list._data[index]._data;
    // bits() may detach the image and so move its pixels; it is called once here, before the rows
    // are handed to the workers.
    uchar *bits = grey.bits();
    const qsizetype stride = grey.bytesPerLine();
    const int w = grey.width();
    eachRow(grey.height(), [&](int y) {
        uchar *row = bits + y * stride;
        const float *in = plane + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x)
            row[x] = toByte(in[x]);
    });
}

// grey byte = 255 where plane 0 of list[index] exceeds level, else 0.
void thresholdPlane(const gmic_list<float> &list, unsigned index, QImage &grey, float level)
{
    planeToGrey(list, index, grey, [level](float v) { return uchar(v > level ? 255 : 0); });
}

// The same in place on the floats: 255 or 0.
void thresholdFloats(gmic_list<float> &list, float level)
{
    float *plane = list._data[0]._data;
    const int w = int(list._data[0]._width);
    eachRow(int(list._data[0]._height), [&](int y) {
        float *row = plane + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x)
            row[x] = row[x] > level ? 255.0f : 0.0f;
    });
}

// grey byte = the float truncated toward zero, within 0..255.
inline uchar truncByte(float v) { return uchar(std::clamp(int(v), 0, 255)); }
} // namespace

// Expects the picture as image 0 and the seeds as image 1. A blurred copy of the picture becomes
// the priority map: a gradient of 0 gives 1 and a gradient of 3 gives 0.1, so the seeds spread
// through flat areas first and meet at edges. The final reverse swaps the last two images, which
// puts the filled seeds at index 2, where extract reads them.
const QString FgExtract::WatershedCommand = QStringLiteral(
    "+blur[0] 0.2% -gradient_norm[-1] -fill[-1] \"1/(1+i^2)\" -watershed[1] [2] -reverse[-2,-1]");

void FgExtract::install(Engine *engine)
{
    // The static owns the tool for the rest of the run and the engine gets a plain pointer; a
    // second call registers the same object again.
    static std::unique_ptr<FgExtract> tool(new FgExtract);
    engine->setCanvasTool(CanvasSlot::FgExtract, tool.get());
}

FgExtract *FgExtract::instance()
{
    return Engine::instance()->fgExtractTool();
}

// Passing an empty function brings back the GmicThread.
void FgExtract::setGmicRunner(GmicRunner runner) { g_gmicRunner = std::move(runner); }

// Blocks until the command is done. The thread works on pointers to the caller's list and to a
// local flag, so returning before wait() would leave it with dangling pointers.
bool FgExtract::runGmic(const QString &command, gmic_list<float> &list)
{
    if (g_gmicRunner)
        return g_gmicRunner(command, list);
    bool ok = true;
    GmicThread thread;
    thread.setCommand(command, &list, &ok);
    // The working copy's passes are short: one thread does them faster than a team.
    thread.setSingleThreaded(listPixels(list) <= WorkingCopyPixels);
    thread.start(QThread::InheritPriority);
    thread.wait();
    if (!ok) {
        TLOG_ERROR << "GMIC error" << thread.errorText();
        // After a failure the list may hold leftovers of any shape, so it is emptied.
        list.assign(0);
    }
    return ok;
}

// A setting of 50 gives "-blur 0.5%". The percentage is relative to the image size, so one setting
// has a similar effect on small and large masks.
QString FgExtract::smoothCommand(int edgeSmooth) { return QStringLiteral("-blur ") + gnum(edgeSmooth / 100.0f) + '%'; }

// The sign is dropped here; blurExtend uses it to choose between growing and shrinking. Both 50
// and -50 give "-blur 0.15%".
QString FgExtract::extendCommand(int extend)
{
    return QStringLiteral("-blur ") + gnum(float(std::abs(extend)) * 0.003f) + '%';
}

QString FgExtract::blurCommand(int blur)
{
    // A setting of 50 gives "-blur 0.21%".
    return QStringLiteral("-blur ") + gnum(float(std::abs(blur)) * 0.0042f) + '%';
}

// 2.8% of the mean of width and height, plus one pixel: a 4000 x 3000 mask gives 3500 * 0.028 + 1
// = 99.
float FgExtract::objectMargin(const QSize &painted)
{
    return float(painted.width() + painted.height()) * 0.028f * 0.5f + 1.0f;
}

// The margin leaves room around the painted area for the edge to spread when blurExtend grows or
// blurs it. Clipping to bounds means an object near the border gets less margin on that side.
QRect FgExtract::objectRect(const QRect &rect, const QSize &painted, const QRect &bounds)
{
    const int m = int(objectMargin(painted));
    return QRect(QPoint(rect.left() - m, rect.top() - m), QPoint(rect.right() + m, rect.bottom() + m)) & bounds;
}

// Any value above 0 counts as painted. The start values are crossed over, so an empty mask fails
// the test at the end and gives an invalid rectangle; so does paint that is only one pixel wide or
// high.
QRect FgExtract::paintedBounds(const QImage &mask)
{
    int y1 = mask.height(), y2 = 0, x1 = mask.width(), x2 = 0;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar *row = mask.constScanLine(y);
        for (int x = 0; x < mask.width(); ++x) {
            if (!row[x])
                continue;
            y1 = std::min(y1, y);
            y2 = std::max(y2, y);
            x1 = std::min(x1, x);
            x2 = std::max(x2, x);
        }
    }
    if (y1 >= y2 || x1 >= x2)
        return QRect();
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

// Moves a placement to a background of another size. The centre keeps its relative position and
// the size follows the ratio of width plus height. From 1000 x 1000 to 2000 x 1000, a 200 x 400
// object centred at (500, 500) becomes 300 x 600 at (1000, 500). The old background must not be
// empty, as its size is a divisor.
QRectF FgExtract::carryPlacement(const QRectF &place, const QRectF &oldBg, const QRectF &newBg)
{
    const double x0 = oldBg.x(), y0 = oldBg.y(), w0 = oldBg.width(), h0 = oldBg.height();
    const double x1 = newBg.x(), y1 = newBg.y(), w1 = newBg.width(), h1 = newBg.height();
    double w = place.width(), h = place.height();
    const double cy = (place.y() + h / 2) / (y0 + h0 / 2) * (y1 + h1 / 2);
    const double cx = (place.x() + w / 2) / (x0 + w0 / 2) * (x1 + w1 / 2);
    const float k = float((w1 + h1) / (w0 + h0));
    w *= k;
    h *= k;
    // Both limits shrink width and height together, which keeps the proportions. The second can
    // only reduce the height further, so the first still holds after it.
    if (h > h1) {
        const float f = float(h1 / h);
        h *= f;
        w *= f;
    }
    if (w > w1) {
        const float f = float(w1 / w);
        w *= f;
        h *= f;
    }
    return QRectF(cx - w / 2, cy - h / 2, w, h);
}

// ---- algorithms ----

void FgExtract::init(Document *d)
{
    if (!d)
        return;
    Engine::instance()->historyEnabled = true;
    FgExtractPreset &fg = d->preset.fgExtractPreset;
    const QImage &main = d->preset.mainImg;
    // The scratch lists were shaped for the previous photo.
    releaseBuffers();
    lastBgPath.clear();
    // The longer side becomes 1024, for smaller photos too: 4000 x 3000 gives 1024 x 768 and a
    // workScale of 0.256. extract reads this copy as three bytes per pixel, hence RGB888.
    workImage = main.scaled(1024, 1024, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_RGB888);
    workScale = main.width() > 0 ? float(workImage.width()) / float(main.width()) : 1.0f;
    fg.lines = QImage(workImage.size(), QImage::Format_ARGB32);
    fg.lines.fill(Qt::transparent);
    fg.mask = QImage(workImage.size(), QImage::Format_Grayscale8);
    // White means keep, so without strokes the whole photo belongs to the object.
    fg.mask.fill(255);
    fg.maskSmoothed = fg.mask;
    sourceImage = main;
    fg.packImages();
}

// Rebuilds the mask from the strokes and ends in smooth, which derives maskSmoothed from it. If
// the G'MIC run fails, the previous mask stays as it was.
void FgExtract::extract(Document *d)
{
    if (!d)
        return;
    FgExtractPreset &fg = d->preset.fgExtractPreset;
    if (FgExtractWidget *panel = Engine::instance()->fgExtractWidget())
        panel->updateStrokeControls();
    // With no strokes, or with strokes that do not fit the working copy, there is nothing to grow
    // from, and the mask goes back to white.
    if (!anyByte(fg.lines) || workImage.isNull() || fg.lines.size() != workImage.size()) {
        if (fg.mask.isNull() && !workImage.isNull())
            fg.mask = QImage(workImage.size(), QImage::Format_Grayscale8);
        fg.mask.fill(255);
        fg.packMask();
        smooth(d);
        return;
    }
    const int w = workImage.width(), h = workImage.height();
    const size_t plane = size_t(w) * size_t(h);
    gmic_list<float> &list = colorScratch();
    // Two images of three channels each: the picture and the seeds. Channels lie one after another
    // as whole planes, so the value for channel c is found at c * plane.
    if (!shapeList(list, {3, 3}, w, h))
        return;
    float *image = list._data[0]._data;
    float *seeds = list._data[1]._data;
    const QImage lines = fg.lines.convertToFormat(QImage::Format_ARGB32);
    eachRow(h, [&](int y) {
        const uchar *rgb = workImage.constScanLine(y);
        const QRgb *line = reinterpret_cast<const QRgb *>(lines.constScanLine(y));
        const size_t o = size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            image[o + x] = rgb[3 * x];
            image[plane + o + x] = rgb[3 * x + 1];
            image[2 * plane + o + x] = rgb[3 * x + 2];
            // Red strokes become label 127, other fully opaque pixels 255, and the rest 0, which
            // the watershed fills in. Red has to be tested first, because an opaque red pixel also
            // has an alpha of 255.
            const float seed = qRed(line[x]) == 255 ? 127.0f : qAlpha(line[x]) == 255 ? 255.0f : 0.0f;
            seeds[o + x] = seeds[plane + o + x] = seeds[2 * plane + o + x] = seed;
        }
    });
    if (!runGmic(WatershedCommand, list) || !listMatches(list, 2, workImage.size())) {
        list.assign(0);
        return;
    }
    // The mask's buffer is reused if it fits. Detaching it first keeps other images that share the
    // pixels unchanged, such as maskSmoothed after init.
    if (fg.mask.size() != workImage.size() || fg.mask.format() != QImage::Format_Grayscale8)
        fg.mask = QImage(workImage.size(), QImage::Format_Grayscale8);
    else
        fg.mask.detach();
    // 200 lies between the two labels, so 255 becomes object and 127 background.
    thresholdPlane(list, 2, fg.mask, 200.0f);
    fg.packMask();
    smooth(d);
}

// Blurs the hard mask and cuts it again near half height, which rounds off jagged corners while
// straight edges stay about where they were. The result goes into a separate image, so the mask
// remains available for another pass with a different setting.
void FgExtract::smooth(Document *d)
{
    if (!d)
        return;
    FgExtractPreset &fg = d->preset.fgExtractPreset;
    if (fg.mask.isNull())
        return;
    const QImage mask = toGrey(fg.mask);
    gmic_list<float> &list = greyScratch();
    if (!greyToList(mask, list))
        return;
    if (!runGmic(smoothCommand(fg.s1EdgeSmooth), list) || !listMatches(list, 0, mask.size())) {
        list.assign(0);
        return;
    }
    QImage out(mask.size(), QImage::Format_Grayscale8);
    thresholdPlane(list, 0, out, 127.0f);
    fg.maskSmoothed = out;
    fg.packMaskSmoothed();
    Engine::instance()->computeOnly();
}

// Takes the object from the untouched photo, in a format with alpha for blurExtend to fill, and
// places it where it was in the photo.
void FgExtract::placeObject(Document *d, const QRect &objRect)
{
    FgExtractPreset &fg = d->preset.fgExtractPreset;
    fg.object = sourceImage.copy(objRect).convertToFormat(QImage::Format_ARGB32);
    fg.currRect = QRectF(objRect);
}

// Prepares the data for entering a step but does not change currStep, which still names the step
// being left. Returns false when there is no document or when step 2 is asked for with nothing
// painted.
bool FgExtract::setStep(int step)
{
    Engine *engine = Engine::instance();
    Document *d = engine->currentDocument();
    if (!d)
        return false;
    FgExtractPreset &fg = d->preset.fgExtractPreset;
    if (step == 1) {
        // Coming from step 0, the small mask is enlarged to the photo and replaces earlier brush
        // work. Coming back from step 2, maskPainted is kept.
        if (fg.currStep == 0 && !sourceImage.isNull() && !fg.maskSmoothed.isNull()) {
            fg.maskPainted = scaledGrey(fg.maskSmoothed, sourceImage.size());
            fg.packMaskPainted();
        }
        if (fg.currStep == 2) {
            // The background path is remembered for the next visit to step 2, and the photo
            // returns to the canvas.
            lastBgPath = fg.bgPath;
            d->preset.mainImg = sourceImage;
            engine->fitInView(viewFit);
        }
        return true;
    }
    if (step != 2 || fg.currStep != 1)
        return true;
    const QRect bounds = paintedBounds(fg.maskPainted);
    if (!bounds.isValid())
        return false;
    fg.rect = bounds;
    // The object must be cut before blurExtend runs, since that writes the alpha into it and needs
    // both to have the same size.
    placeObject(d, objectRect(bounds, fg.maskPainted.size(), sourceImage.rect()));
    blurExtend(d);
    if (lastBgPath.isEmpty()) {
        updateToneColor(d);
        return true;
    }
    fg.bgPath = lastBgPath;
    // Set before the call because loadBackground returns at once for tone mode 0. At this point
    // mainImg is still the photo, so the placement is carried over from photo to background size.
    fg.toneMode = 1;
    loadBackground(d, true);
    engine->fitInView(viewFit);
    return true;
}

// Derives maskObject from maskPainted and writes it into the object's alpha. It starts from the
// painted mask each time, so changed settings do not add up over repeated calls.
void FgExtract::blurExtend(Document *d)
{
    if (!d)
        return;
    FgExtractPreset &fg = d->preset.fgExtractPreset;
    if (fg.maskPainted.isNull() || fg.object.isNull())
        return;
    const QRect objRect = objectRect(fg.rect, fg.maskPainted.size(), sourceImage.isNull() ? fg.maskPainted.rect()
                                                                                          : sourceImage.rect());
    const QImage painted = toGrey(fg.maskPainted);
    const bool any = fg.s3Extend != 0 || fg.s3Blur != 0;
    // Large cuts are worked on at half size and enlarged afterwards: 4000 x 3200 adds up to 7200
    // and is processed as 2000 x 1600.
    const bool halve = objRect.width() + objRect.height() > 7000 && any;
    // The passes work on floats from start to end; the plain cut is the mask only
    // when there is no pass to run, or a pass fails.
    const auto plainCut = [&] { fg.maskObject = painted.copy(objRect); };
    QImage result;
    if (!any) {
        plainCut();
        result = fg.maskObject;
    } else {
        gmic_list<float> &list = greyScratch();
        QImage half;
        if (halve) {
            half = scaledGrey(painted.copy(objRect),
                              QSize(nearest(objRect.width() / 2.0), nearest(objRect.height() / 2.0)));
            if (!greyToList(half, list)) {
                plainCut();
                return;
            }
        } else if (!greyToList(painted, objRect, list)) {
            plainCut();
            return;
        }
        const QSize work = halve ? half.size() : objRect.size();
        if (fg.s3Extend != 0) {
            if (!runGmic(extendCommand(fg.s3Extend), list) || !listMatches(list, 0, work)) {
                plainCut();
                return;
            }
            // After the blur, values fall off across the edge. A level of 1 keeps nearly every
            // pixel the blur reached, so an outside value of 40 becomes 255 and the object grows.
            // A level of 254 drops an inside value of 215, so it shrinks.
            thresholdFloats(list, fg.s3Extend > 0 ? 1.0f : 254.0f);
        }
        // The soft edge has to come after extending, whose threshold would make it hard again.
        if (fg.s3Blur != 0 && (!runGmic(blurCommand(fg.s3Blur), list) || !listMatches(list, 0, work))) {
            plainCut();
            return;
        }
        // Written over the mask's own buffer when nothing else holds it.
        if (!halve && fg.maskObject.size() == work && fg.maskObject.format() == QImage::Format_Grayscale8
            && fg.maskObject.isDetached())
            result = std::move(fg.maskObject);
        else
            result = QImage(work, QImage::Format_Grayscale8);
        planeToGrey(list, 0, result, truncByte);
        if (halve)
            result = scaledGrey(result, objRect.size());
        fg.maskObject = result;
    }
    if (fg.object.size() == result.size()) {
        // The loop below replaces the top byte of each pixel, which is the alpha only in a 32-bit
        // layout; with plain ARGB32 the colours need no rescaling.
        if (fg.object.format() != QImage::Format_ARGB32)
            fg.object = fg.object.convertToFormat(QImage::Format_ARGB32);
        const int w = fg.object.width();
        uchar *bits = fg.object.bits();
        const qsizetype stride = fg.object.bytesPerLine();
        eachRow(fg.object.height(), [&](int y) {
            QRgb *row = reinterpret_cast<QRgb *>(bits + y * stride);
            const uchar *alpha = result.constScanLine(y);
            // The colour bits stay: 0xff102030 with a mask value of 0x80 becomes 0x80102030. Even
            // fully transparent pixels keep their colour, so a later pass can bring them back.
            for (int x = 0; x < w; ++x)
                row[x] = (row[x] & 0x00ffffffu) | (QRgb(alpha[x]) << 24);
        });
    }
    fg.packMaskObject();
}

// Created on first use and kept between calls. Colour and grey work have separate lists, so an
// extract followed by a smooth does not reshape one list back and forth.
gmic_list<float> &FgExtract::colorScratch()
{
    if (!m_colorScratch)
        m_colorScratch = std::make_shared<gmic_list<float>>();
    return *m_colorScratch;
}

gmic_list<float> &FgExtract::greyScratch()
{
    if (!m_greyScratch)
        m_greyScratch = std::make_shared<gmic_list<float>>();
    return *m_greyScratch;
}

// References handed out by the two scratch methods are invalid after this.
void FgExtract::releaseBuffers()
{
    m_colorScratch.reset();
    m_greyScratch.reset();
}

// Makes mainImg the background named by bgPath, or the photo when there is no path or the picture
// cannot be read; only the unreadable case returns false. Tone mode 0 uses a plain colour, so
// nothing is loaded.
bool FgExtract::loadBackground(Document *d, bool keepPlacement)
{
    if (!d)
        return false;
    Preset &p = d->preset;
    FgExtractPreset &fg = p.fgExtractPreset;
    // Taken before mainImg is replaced, because carrying the placement over needs the old size.
    const QRectF oldBg(p.mainImg.rect());
    if (fg.toneMode == 0)
        return true;
    if (fg.bgPath.isEmpty()) {
        p.mainImg = sourceImage;
        averageColor(d);
        return true;
    }
    // Through the photo checks, upright as its orientation says (a phone JPEG as a viewer shows it).
    QString why;
    QImage loaded = OpenLimits::readChecked(fg.bgPath, OpenLimits::pictureFormats(), &why);
    if (loaded.isNull() || loaded.width() <= 0 || loaded.height() <= 0) {
        TLOG_ERROR << "can't load background" << fg.bgPath << why;
        p.mainImg = sourceImage;
        averageColor(d);
        return false;
    }
    // The size limit comes first, so the placement and the crop rectangle are computed from the
    // size that is really used.
    Engine::limitImage(loaded);
    fg.bgLoadedPath = fg.bgPath;
    p.mainImg = loaded.convertToFormat(QImage::Format_RGB888);
    // A zero-size old background leaves nothing to carry over.
    if (keepPlacement && oldBg.width() > 0 && oldBg.height() > 0)
        fg.currRect = carryPlacement(fg.currRect, oldBg, QRectF(p.mainImg.rect()));
    p.cropPreset.rect = QRectF(p.mainImg.rect());
    averageColor(d);
    return true;
}

void FgExtract::averageColor(Document *d)
{
    if (!d)
        return;
    const QImage image = d->preset.mainImg.convertToFormat(QImage::Format_RGB888);
    const qint64 count = qint64(image.width()) * image.height();
    if (count <= 0)
        return;
    // The sums are 64-bit because a 32-bit one could overflow beyond about 8.4 million bright
    // pixels. The division truncates, so a mean of 10.5 becomes 10.
    qint64 sum[3] = {0, 0, 0};
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            sum[0] += row[3 * x];
            sum[1] += row[3 * x + 1];
            sum[2] += row[3 * x + 2];
        }
    }
    d->preset.fgExtractPreset.toneColor = rgb8{uchar(sum[0] / count), uchar(sum[1] / count), uchar(sum[2] / count)};
}

// A plain background gives its own colour as the tone, a picture its mean colour. The mean is
// taken from mainImg, so the background must be in place before this is called.
void FgExtract::updateToneColor(Document *d)
{
    if (!d)
        return;
    FgExtractPreset &fg = d->preset.fgExtractPreset;
    if (fg.toneMode != 0)
        averageColor(d);
    else
        fg.toneColor = fg.bgColor;
}

// Resets the current step only; the masks made by earlier steps stay.
void FgExtract::resetStep()
{
    Document *d = Engine::instance()->currentDocument();
    if (!d)
        return;
    FgExtractPreset &fg = d->preset.fgExtractPreset;
    switch (fg.currStep) {
    case 0:
        fg.lines.fill(Qt::transparent);
        fg.mask.fill(255);
        fg.maskSmoothed = fg.mask;
        break;
    case 1:
        if (!fg.maskSmoothed.isNull() && !sourceImage.isNull())
            fg.maskPainted = scaledGrey(fg.maskSmoothed, sourceImage.size());
        break;
    case 2:
        d->preset.mainImg = sourceImage;
        // Cutting the object afresh gives it back the photo's pixels and its first position, but
        // not its cut-out alpha; the blurExtend below restores that.
        placeObject(d, objectRect(fg.rect, fg.maskPainted.size(), sourceImage.rect()));
        fg.angle = 0.0f;
        fg.toneMode = 0;
        blurExtend(d);
        fg.toneColor = fg.bgColor;
        break;
    default:
        break;
    }
    fg.packImages();
}

// Scaling the mask to photo size is slow, so the result is kept until one of the two images
// changes. QImage's cache key changes along with its content, which makes it a cheap test.
QImage FgExtract::defaultPainted(const QImage &smoothed) const
{
    if (m_defaultPaintedKeys[0] != smoothed.cacheKey() || m_defaultPaintedKeys[1] != sourceImage.cacheKey()) {
        m_defaultPainted = scaledGrey(smoothed, sourceImage.size());
        m_defaultPaintedKeys[0] = smoothed.cacheKey();
        m_defaultPaintedKeys[1] = sourceImage.cacheKey();
    }
    return m_defaultPainted;
}

bool FgExtract::stepAtDefaults(const Document &d) const
{
    const FgExtractPreset &fg = d.preset.fgExtractPreset;
    const FgExtractPreset defaults;
    switch (fg.currStep) {
    case 0:
        return !anyByte(fg.lines.convertToFormat(QImage::Format_ARGB32));
    case 1:
        if (fg.maskSmoothed.isNull() || sourceImage.isNull())
            return true;
        return toGrey(fg.maskPainted) == defaultPainted(fg.maskSmoothed);
    case 2:
        // The background path needs no test, because tone mode 0 shows no picture. The expected
        // rectangle is computed as setStep does it, so an object that was not moved compares
        // equal.
        return fg.toneMode == 0 && fg.bgColor == defaults.bgColor && fg.s3Blur == defaults.s3Blur
               && fg.s3Extend == defaults.s3Extend && fg.s3Tone == defaults.s3Tone && qFuzzyIsNull(fg.angle)
               && fg.currRect == QRectF(objectRect(fg.rect, fg.maskPainted.size(), sourceImage.rect()));
    default:
        return true;
    }
}

// For export it returns the render with a transparent background and leaves the photo alone.
// Otherwise the render becomes the document's photo and a null image is returned, so in that mode
// null does not mean failure.
QImage FgExtract::resultImage(bool forExport)
{
    Engine *engine = Engine::instance();
    Document *d = engine->currentDocument();
    if (!d || d->preset.fgExtractPreset.object.isNull())
        return QImage();
    FgExtractPreset &fg = d->preset.fgExtractPreset;
    if (forExport)
        fg.transparentBg = true;
    // The transparent flag must be set before this render and is cleared on both ways out that
    // follow.
    engine->computeSync();
    CpuViewPort *renderer = engine->cpuRenderer();
    QImage copy;
    // A deep copy, because the renderer's image is deleted further down.
    if (renderer && renderer->resultImage())
        copy = renderer->resultImage()->copy();
    if (copy.isNull()) {
        fg.transparentBg = false;
        TLOG_ERROR << "background removal: no full-size render";
        return QImage();
    }
    const double m = objectMargin(fg.maskPainted.size());
    const QRect r = QRect(nearest(fg.rect.x() - m), nearest(fg.rect.y() - m), nearest(fg.rect.width() + 2 * m),
                          nearest(fg.rect.height() + 2 * m))
                    & sourceImage.rect();
    // If the object was enlarged, the whole render is reduced so that the object returns to its
    // size in the photo. A cut 800 wide shown 1600 wide gives 0.5, turning a 3000 x 2000 render
    // into 1500 x 1000. A reduced object leaves the render as it is.
    const float f = fg.currRect.width() > 0 ? float(r.width()) / float(fg.currRect.width()) : 1.0f;
    if (f < 1.0f)
        copy = copy.scaled(nearest(copy.width() * f), nearest(copy.height() * f), Qt::KeepAspectRatio,
                           Qt::SmoothTransformation);
    if (forExport) {
        fg.transparentBg = false;
        renderer->deleteResultImage();
        return copy;
    }
    Preset &p = d->preset;
    p.originImg = copy.convertToFormat(QImage::Format_RGB888);
    p.mainFileImg = p.originImg;
    p.mainImg = p.originImg;
    p.cropPreset.rect = QRectF(p.mainImg.rect());
    p.rasterized = true;
    renderer->deleteResultImage();
    engine->updateHistogram();
    return QImage();
}

// ---- canvas ----

QPointF FgExtract::mapToImage(const QPointF &viewPoint, Document *d) const
{
    // The document's transform leads from image to view in device pixels, so the way back is its
    // inverse.
    return d ? d->transform.inverted().map(viewPoint) : viewPoint;
}

QPointF FgExtract::mapToWorking(const QPointF &viewPoint, Document *d) const
{
    // With a workScale of 0.256, photo point (1000, 500) becomes (256, 128).
    return mapToImage(viewPoint, d) * workScale;
}

namespace {
// Two corners are enough as long as the view transform does not rotate. The object's own angle is
// not included; callers apply it around the centre of this rectangle.
QRectF frameRect(const QRectF &place, Document *d)
{
    return QRectF(d->transform.map(place.topLeft()), d->transform.map(place.bottomRight()));
}

void strokeLines(FgExtractPreset &fg, float workScale, const QPointF &a, const QPointF &b)
{
    if (fg.lines.isNull())
        return;
    QPainter painter(&fg.lines);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = fg.s1Brush == 0 ? QColor(Qt::green) : fg.s1Brush == 1 ? QColor(Qt::red) : QColor(Qt::transparent);
    // With the default mode, painting a transparent colour would change nothing; Source overwrites
    // the pixels and so erases strokes.
    if (fg.s1Brush == 2)
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setPen(QPen(colour, double(fg.s1BrushSize) * double(workScale), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A click without movement leaves a dot of the stroke width.
    if (a == b)
        painter.drawPoint(a);
    else
        painter.drawLine(a, b);
}

void stampMask(FgExtractPreset &fg, const QPointF &a, const QPointF &b)
{
    if (fg.maskPainted.isNull())
        return;
    BrushDab dab(false);
    dab.setParameters(float(fg.s2BrushSize) * 0.5f, float(fg.s2BrushSmooth), 100.0f, fg.s2Brush == 1);
    QPainterPath path(a);
    path.lineTo(b);
    fg.maskPainted.detach();
    QPainter painter(&fg.maskPainted);
    // Lighten keeps the brighter of mask and stroke, Darken the darker. Overlapping soft strokes
    // therefore cannot undo what the same brush has already done.
    dab.paintStroke(&painter, path, fg.s2Brush == 0 ? QPainter::CompositionMode_Lighten : QPainter::CompositionMode_Darken);
}
} // namespace

void FgExtract::mousePressEvent(QMouseEvent *event, Document *doc)
{
    // view is filled in by drawUi, so mouse input before the first drawing is ignored.
    if (!view || !doc || !event)
        return;
    // History stays off during the drag; the release turns it on again and adds a single entry for
    // the whole stroke.
    Engine::instance()->historyEnabled = false;
    SpotRemoval::setHistogramUpdates(false);
    pressed = true;
    const QPoint p = SpotRemoval::devicePos(event);
    FgExtractPreset &fg = doc->preset.fgExtractPreset;
    switch (fg.currStep) {
    case 0: strokeLines(fg, workScale, mapToWorking(lastPos = p, doc), mapToWorking(p, doc)); break;
    case 1: stampMask(fg, mapToImage(lastPos = p, doc), mapToImage(p, doc)); break;
    // The handle found here decides what the following drag does: scale, move or turn.
    case 2: lastPos = p; handleAt(doc, p); break;
    default: lastPos = p; break;
    }
}

void FgExtract::mouseMoveEvent(QMouseEvent *event, Document *doc)
{
    if (!view || !doc || !event)
        return;
    const QPoint p = SpotRemoval::devicePos(event);
    FgExtractPreset &fg = doc->preset.fgExtractPreset;
    if (fg.currStep == 0 && pressed) {
        strokeLines(fg, workScale, mapToWorking(lastPos, doc), mapToWorking(p, doc));
    } else if (fg.currStep == 1 && pressed) {
        stampMask(fg, mapToImage(lastPos, doc), mapToImage(p, doc));
    } else if (fg.currStep == 2 && pressed) {
        const QTransform inverse = doc->transform.inverted();
        // Both positions are rounded to whole image pixels. The end point of one event is the
        // start of the next, so the rounding errors do not add up over a drag.
        const QPointF l = inverse.map(QPointF(lastPos)).toPoint();
        const QPointF q = inverse.map(QPointF(p)).toPoint();
        QRectF &r = fg.currRect;
        const QPointF c = r.center();
        if (handle == 0 || handle == 2 || handle == 4 || handle == 6) {
            // Scales around the centre by the change in the cursor's distance from it. For a 600 x
            // 800 frame the half diagonal is 500; moving the cursor from 500 to 550 away gives
            // 1.1, so 660 x 880.
            const float dist = float(std::hypot(r.width() / 2, r.height() / 2));
            const float t = float(QLineF(c, q).length()) - float(QLineF(c, l).length());
            const float k = dist > 0 ? (dist + t) / dist : 1.0f;
            const double w = r.width() * k, h = r.height() * k;
            // Keeps the frame from collapsing or turning inside out when the cursor is pulled
            // through the centre.
            if (w > 5 && h > 5)
                r = QRectF(c.x() - w / 2, c.y() - h / 2, w, h);
        } else if (handle == 8) {
            r.translate(q.x() - l.x(), q.y() - l.y());
        } else if (handle == 9) {
            // angleTo gives 0 to 360, so a small turn back arrives as a large number: 5 plus 350
            // is 355, which wraps to -5. One correction is enough to stay within -180 to 180.
            fg.angle += float(QLineF(q, c).angleTo(QLineF(l, c)));
            if (fg.angle > 180.0f)
                fg.angle -= 360.0f;
            if (fg.angle < -180.0f)
                fg.angle += 360.0f;
        }
    } else if (fg.currStep == 2) {
        handleAt(doc, p);
    }
    // Updated last, because the branches above need the previous position.
    lastPos = p;
    Engine::instance()->computeOnly();
}

void FgExtract::mouseReleaseEvent(QMouseEvent *event, Document *doc)
{
    if (!view || !doc || !event)
        return;
    FgExtractPreset &fg = doc->preset.fgExtractPreset;
    if (fg.currStep == 0) {
        // The watershed runs once per stroke, here; during the drag the strokes are merely drawn.
        extract(doc);
        fg.packLines();
    } else if (fg.currStep == 1) {
        fg.packMaskPainted();
    } else if (fg.currStep == 2) {
        handleAt(doc, SpotRemoval::devicePos(event));
    }
    pressed = false;
    SpotRemoval::setHistogramUpdates(true);
    Engine *engine = Engine::instance();
    engine->historyEnabled = true;
    engine->addToHistory();
    if (FgExtractWidget *panel = engine->fgExtractWidget())
        panel->updateHint(true);
}

// Rather than testing a turned frame, the cursor is turned back by the object's angle around the
// frame's centre and tested against the upright one. Without a view the handle becomes 10, which
// no branch of the drag code acts on.
int FgExtract::handleAt(Document *d, const QPointF &viewPoint)
{
    if (!d)
        return handle;
    const FgExtractPreset &fg = d->preset.fgExtractPreset;
    const QRectF r = frameRect(fg.currRect, d);
    QTransform turn;
    turn.translate(r.center().x(), r.center().y());
    turn.rotate(-fg.angle);
    turn.translate(-r.center().x(), -r.center().y());
    handle = view ? handles.hitTest(r, turn.map(viewPoint), view, true, fg.angle, false) : 10;
    return handle;
}

void FgExtract::drawOverlay(QPainter &painter, QWidget *widget, Document *doc) { drawUi(painter, widget, doc); }

void FgExtract::drawUi(QPainter &painter, QWidget *widget, Document *d)
{
    handles.rotateMarker = false;
    // Remembered for the mouse handlers and updateCursor, which ignore their calls without it.
    view = widget;
    if (!widget || !d)
        return;
    updateCursor(d);
    const FgExtractPreset &fg = d->preset.fgExtractPreset;
    const float s = screenScaleFactor();
    painter.save();
    if (fg.currStep == 0 && !fg.lines.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(0.5);
        QTransform t = d->transform * QTransform::fromScale(1.0 / s, 1.0 / s);
        // QTransform products apply from left to right: working copy to photo, photo to device
        // pixels, then device to logical pixels.
        t = QTransform::fromScale(1.0 / workScale, 1.0 / workScale) * t;
        painter.setTransform(t);
        painter.drawImage(0, 0, fg.lines);
    } else if (fg.currStep == 2) {
        painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
        const QRectF r = frameRect(fg.currRect, d);
        // From here the painter uses device pixels, the unit of the frame. The rotation around its
        // centre is the same turn that handleAt takes back.
        painter.scale(1.0 / s, 1.0 / s);
        painter.translate(r.center());
        painter.rotate(fg.angle);
        painter.translate(-r.center());
        handles.draw(&painter, r);
    }
    painter.restore();
}

void FgExtract::updateCursor(Document *d)
{
    if (!d || !view || Engine::instance()->spaceHeld)
        return;
    const FgExtractPreset &fg = d->preset.fgExtractPreset;
    if (fg.currStep == 2)
        return;
    const float brush = float(fg.currStep == 0 ? fg.s1BrushSize : fg.s2BrushSize);
    // Brush sizes are in photo pixels: a brush of 100 at a view scale of 0.5 and a screen factor
    // of 2 is 25 wide on screen.
    const float v = brush / screenScaleFactor() * d->scale;
    // The image is rebuilt only when its look changes, as this runs with each drawing of the
    // overlay. Smoothness matters in step 1 alone.
    const bool rebuild = v != cursorSize || (fg.currStep == 1 && float(fg.s2BrushSmooth) != cursorSmooth);
    if (rebuild || cursorImage.isNull()) {
        cursorSize = v;
        if (fg.currStep == 1)
            cursorSmooth = float(fg.s2BrushSmooth);
        // Leaves a small border around the brush: 25 gives a 28 pixel image. Below 12 the side is
        // fixed at 13, enough for the marker of radius 5.5 that stands in for very small brushes.
        const int side = v > 11 ? int(v) + 3 : 13;
        cursorImage = QImage(side, side, QImage::Format_ARGB32);
        cursorImage.fill(Qt::transparent);
        QPainter painter(&cursorImage);
        painter.setRenderHint(QPainter::Antialiasing);
        BrushDab dab(false);
        const QPointF centre(side / 2, side / 2);
        if (v < 11) {
            dab.setParameters(5.5f, 0.0f, 100.0f, false);
            dab.drawCursorLines(&painter, centre);
        } else {
            dab.setParameters(v / 2, 0.0f, 100.0f, false);
            for (int i = 0; i < 3; ++i)
                dab.drawCursor(&painter, centre, false, false);
        }
    }
    view->setCursor(QCursor(QPixmap::fromImage(cursorImage)));
}
