/*
 * Takes one edit preset through a fixed chain of passes on a worker thread. The caller fills in
 * parameters, switches and colour workers first; run() then retouches the preset's working image,
 * hands its rows to the colour workers, which write the output, and finishes with toning, blur and
 * decor on that output. The working image may share its pixels with the caller, so they are copied
 * before a pass writes to them, row by row where a pass needs just a part. Big buffers are kept
 * between runs for their memory alone, and shared ones are let go at the end. Preset mode 20 skips
 * the chain and draws the background-removal view instead.
 */
#include "render/cpu/cpurendererthread.h"
#include "tools/sunrays.h"
#include "algorithms/clipart.h"
#include "algorithms/label.h"

#include "algorithms/blur.h"
#include "core/logging.h"
#include "presets/preset.h"
#include "presets/records/decorstack.h"
#include "presets/tuningvalues.h"
#include "render/cpu/fxthread.h"
#include "render/cpu/maskcorrectionthread.h"
#include "render/cpu/renderrows.h"

#include <QBrush>
#include <QColorSpace>
#include <QPainter>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {
// The radius at which the colour workers blur the working image row by row as the
// unsharp mask's source, or 0 when a whole sharpening image is made (or none needed):
// with the sky corrected the picture is sharpened whole before the sky pass.
float rowwiseSharpenRadius(const Preset &p, float scale, const QSize &size)
{
    const UnsharpMaskPreset &um = p.unsharpMask;
    const AutoImprovePreset &ai = p.autoImprove;
    if (um.radius == 0.0f || um.amount == 0.0f || ai.skySaturation != 0 || ai.skyLightness != 0)
        return 0.0f;
    // The preset gives the radius in source pixels, so a radius of 2 at scale 0.5 blurs with 1 on
    // the render.
    const float radius = um.radius * scale;
    // When the row blur does not fit, 0 sends the caller back to a sharpening source made for the
    // whole image.
    return RowwiseBlur::fits(size, radius) ? radius : 0.0f;
}
}

CpuRendererThread::CpuRendererThread(QObject *parent, int maskWorkers)
{
    setParent(parent);
    if (maskWorkers < 1)
        maskWorkers = std::max(1, QThread::idealThreadCount());
    // With nothrow a failed allocation leaves a null entry in the list, so users of maskThreads
    // have to test each pointer, as the destructor does.
    for (int i = 0; i < maskWorkers; ++i)
        maskThreads.append(new (std::nothrow) MaskCorrectionThread);
    for (MaskCorrectionThread *t : qAsConst(maskThreads))
        if (!t)
            TLOG_ERROR << "can't init threads";
}

CpuRendererThread::~CpuRendererThread()
{
    // The run itself has to end first: it may still be using the mask workers deleted below. Each
    // worker is then waited for too, since destroying a running QThread aborts the program.
    wait();
    for (MaskCorrectionThread *t : qAsConst(maskThreads)) {
        if (t) {
            t->wait();
            delete t;
        }
    }
}

// The images, preset and output are kept as plain pointers. They must stay alive and untouched by
// others until the run has finished.
void CpuRendererThread::setParams(QImage *images, Preset *p, const QTransform &view, QImage *out, int width,
                                  int height, bool full, const QRectF &rect)
{
    imageSet = images;
    preset = p;
    viewTransform = view;
    // The horizontal factor stands for the zoom on both axes, which holds for a view transform
    // that scales evenly and does not rotate.
    scale = float(view.m11());
    output = out;
    sourceWidth = width;
    sourceHeight = height;
    fullRender = full;
    viewRect = rect;
    // OpenMP keeps its thread limit per calling thread, so it is read here, on the caller's
    // thread, and set again at the start of run() on this one.
    rowThreads = omp_get_max_threads();
}

void CpuRendererThread::setTransform(const QTransform &extra)
{
    extraTransform = extra;
}

void CpuRendererThread::setRaysImage(const QImage &rays)
{
    raysImage = rays;
}

void CpuRendererThread::setPasses(bool unused1, bool unused2, bool adjustmentBrush, bool graduated, bool radial,
                                  bool glamour, bool redEyes, bool decor, bool unsharpBlur, bool color,
                                  bool globalBlur)
{
    passUnused1 = unused1;
    passUnused2 = unused2;
    passAdjustmentBrush = adjustmentBrush;
    passGraduated = graduated;
    passRadial = radial;
    passGlamour = glamour;
    passRedEyes = redEyes;
    passDecor = decor;
    passUnsharpBlur = unsharpBlur;
    passColor = color;
    passBlur = globalBlur;
}

// The same non-null workers go into two lists: colorWorkers, through which renderColor() hands out
// parameters, and the pool's own list, which ThreadPool::run() starts and joins.
void CpuRendererThread::setColorWorkers(const QVector<FxThread *> &workers)
{
    colorWorkers.clear();
    QList<QThread *> threads;
    for (FxThread *w : workers) {
        if (!w)
            continue;
        w->setCountdown(countdown());
        colorWorkers.append(w);
        threads.append(w);
    }
    setThreads(threads);
}

// This is the preset's own image, not a copy, so whatever the passes assign here is what the
// caller finds in renderImg after the run.
QImage &CpuRendererThread::working()
{
    return preset->renderImg;
}

bool CpuRendererThread::copyInto(const QImage &from, QImage &to)
{
    // A shared target is replaced rather than written: bits() would detach it and copy old pixels
    // that are about to be overwritten anyway.
    if (to.size() != from.size() || to.format() != from.format() || !to.isDetached())
        to = QImage(from.size(), from.format());
    // QImage reports a failed allocation as a null image. An empty source ends here as well.
    if (to.isNull())
        return false;
    const uchar *fromBits = from.constBits();
    // The pointer is taken before the rows are split up, so that any detaching happens once and
    // not inside the workers.
    uchar *toBits = to.bits();
    const qsizetype fromStride = from.bytesPerLine(), toStride = to.bytesPerLine();
    // The pixels alone: from may be a part of a wider image, its last row the image's last.
    const size_t bytes = size_t(std::min(qsizetype(from.width()) * from.depth() / 8, toStride));
    RowWorkers::run(from.height(), RowChunk * 4, [&](int first, int last) {
        for (int y = first; y < last; ++y)
            std::memcpy(toBits + y * toStride, fromBits + y * fromStride, bytes);
    });
    return true;
}

QImage &CpuRendererThread::writableWorking()
{
    // This also completes a copy that an earlier pass began and left partly done, because
    // beginRowCopy() returns true for that too.
    if (beginRowCopy())
        finishRowCopy();
    return working(); // shared when memory is short: the first write detaches it
}

bool CpuRendererThread::beginRowCopy()
{
    if (copyingRows)
        return true;
    const QImage &w = working();
    // A detached image belongs to this run alone and can be written in place, so false here means
    // that no copy is needed.
    if (w.isNull() || w.isDetached())
        return false;
    QImage &to = spareWorking;
    if (to.size() != w.size() || to.format() != w.format() || !to.isDetached())
        to = QImage(w.size(), w.format());
    if (to.isNull())
        return false;
    // The row copies carry pixels alone. As the copy later replaces the working image, its
    // resolution, offset and colour space have to be taken over here.
    to.setDotsPerMeterX(w.dotsPerMeterX());
    to.setDotsPerMeterY(w.dotsPerMeterY());
    to.setOffset(w.offset());
    to.setColorSpace(w.colorSpace());
    // One byte per row lets workers mark different rows at the same time without touching the same
    // memory.
    rowsCopied.fill(0, w.height());
    copyingRows = true;
    return true;
}

// Needs a copy started by beginRowCopy(), which sizes both the target and the row marks. The range
// is clamped to the image, so callers may ask for rows beyond its edges.
QImage &CpuRendererThread::copyRows(int first, int last)
{
    const QImage &from = working();
    QImage &to = spareWorking;
    first = std::max(first, 0);
    last = std::min(last, from.height());
    const uchar *fromBits = from.constBits();
    uchar *toBits = to.bits();
    uchar *copied = rowsCopied.data();
    const qsizetype fromStride = from.bytesPerLine(), toStride = to.bytesPerLine();
    const size_t bytes = size_t(std::min(fromStride, toStride));
    if (first < last)
        RowWorkers::run(last - first, RowChunk * 4, [&](int a, int b) {
            // A row is copied once only. Copying it again would wipe out what a pass has since
            // drawn on it: after rows 0 to 99, a request for 50 to 149 copies just 100 to 149.
            for (int y = first + a; y < first + b; ++y)
                if (!copied[y]) {
                    std::memcpy(toBits + y * toStride, fromBits + y * fromStride, bytes);
                    copied[y] = 1;
                }
        });
    return to;
}

void CpuRendererThread::finishRowCopy()
{
    if (!copyingRows)
        return;
    // Rows no pass has reached are still missing from the copy and are filled in now.
    copyRows(0, working().height());
    working() = spareWorking;
    // Dropping the second reference leaves the working image detached. Otherwise the next write to
    // it would copy the whole picture again.
    spareWorking = QImage();
    copyingRows = false;
    ownWorking = true;
}

// Where the picture starts inside the view. An offset of (40, -10) gives (40, 0): a margin before
// the picture counts, a part scrolled out of view does not.
QPointF CpuRendererThread::viewOrigin() const
{
    const QPointF o = viewTransform.map(QPointF(0, 0));
    return QPointF(std::max(o.x(), 0.0), std::max(o.y(), 0.0));
}

// Turns a source position into a pixel of the working image. With scale 0.5, offset (40, -10) and
// no extra transform, (100, 100) maps to (90, 40) and, less the origin (40, 0), to (50, 40).
QPointF CpuRendererThread::toView(const QPointF &imagePoint) const
{
    return extraTransform.map(viewTransform.map(imagePoint)) - viewOrigin();
}

float CpuRendererThread::sizeFactor() const
{
    // Ties radii to the size of the source: 3000 x 2000 gives 1, 6000 x 4000 gives 2.
    return float(sourceWidth + sourceHeight) / 5000.0f;
}

float CpuRendererThread::partExpBlurRadius() const
{
    // Multiplying by the zoom keeps the blur the same share of the picture at each view size. A
    // 6000 x 4000 source at scale 0.5 uses the tuning value times 1.
    return sizeFactor() * scale * TuningValues::current().partExposureRadius;
}

void CpuRendererThread::run()
{
    if (!preset)
        return;
    omp_set_num_threads(rowThreads);
    if (preset->mode == 20) {
        drawFgExtractView();
        return;
    }

    // State of the previous run is cleared here, as a leftover copyingRows would make
    // beginRowCopy() trust row marks of another image.
    ownWorking = false;
    copyingRows = false;
    if (!working().isNull() && working().format() != QImage::Format_RGB888)
        working() = working().convertToFormat(QImage::Format_RGB888);

    // One blur serves the three region lists, and is made if at least one region needs it. It is
    // taken before rays, red eyes and glamour, so it does not contain their changes.
    bool regionBlur = false;
    for (const QVector<RegionPreset> *list :
         {&preset->spotAdjustmentPreset, &preset->graduatedPreset, &preset->radialPreset})
        for (const RegionPreset &r : *list)
            regionBlur = regionBlur || anyPartExp(r.partExp);
    blurredCurrent = regionBlur;
    if (regionBlur)
        blur(working(), blurredImage, partExpBlurRadius());

    // The order matters from here on, as each pass works on the result of those before it.
    blendSunRays();
    if (passRedEyes)
        applyRedEyes();
    if (passGlamour)
        applyGlamour();
    if (passAdjustmentBrush)
        applyAdjustmentRegions();
    if (passGraduated)
        applyGraduatedRegions();
    if (passRadial)
        applyRadialRegions();
    // Until now working() may still be the unedited shared image, with the region edits in
    // spareWorking. The steps below read working(), so the copy has to be completed and swapped in
    // first.
    finishRowCopy();
    // The colour workers make the sharpening source of the rows they render, when they can.
    if (passUnsharpBlur && passColor && output && imageSet
        && rowwiseSharpenRadius(*preset, scale, working().size()) > 0.0f)
        imageSet[3] = QImage();
    else if (passUnsharpBlur)
        prepareSharpenSource();
    if (passColor && output)
        renderColor();
    if (passBlur && output)
        applyGlobalBlur();
    // Decor is painted last so that labels and cliparts are neither toned nor blurred with the
    // picture.
    if (passDecor)
        paintDecor();

    // Buffers of this run kept for the next; images shared with the caller let go.
    if (ownWorking)
        spareWorking = working();
    // A buffer somebody else still references could not be reused without a copy, so keeping it
    // would only hold memory.
    if (!blurredImage.isDetached())
        blurredImage = QImage();
    if (!scratch.isDetached())
        scratch = QImage();
    if (!regionCopy.isDetached())
        regionCopy = QImage();
    if (!brushOut.isDetached())
        brushOut = QImage();
    if (!brushSharpen.isDetached())
        brushSharpen = QImage();
    // The pixels of blurredImage may stay, but they belong to this run's picture and must not pass
    // for the next one's blur.
    blurredCurrent = false;
}

void CpuRendererThread::renderColor()
{
    QImage &src = working();
    // A target of another size or format is replaced (never left half written).
    if (output->size() != src.size() || output->format() != QImage::Format_RGB888)
        *output = src.copy();

    // As in the GPU view the sky is corrected on the sharpened picture: sharpening after
    // the sky pass would take the sky's change for detail and strengthen it.
    const bool sharpened = sharpenBeforeSky();
    applySky();

    // Made anew even if the region passes had a blur: that one shows the picture before
    // retouching, sharpening and the sky correction.
    const bool blurNeeded = preset->clarityPreset.value != 0 || anyPartExp(preset->partExp);
    if (blurNeeded) {
        blur(src, blurredImage, partExpBlurRadius());
        blurredCurrent = true;
    }

    // A solid toning colour changes each level alone: the workers apply it to each row
    // as they write it.
    const TonePreset &tone = preset->tonePreset;
    const bool toneInPass = tone.opacity != 0 && tone.mode == 0;
    // Filled and handed out for a solid tone alone. The workers get a pointer into this stack
    // frame, which holds because they are joined before the function returns.
    uchar toneLevels[3][256];
    if (toneInPass)
        solidFillTable(paintBlendMode(tone.blend), tone.opacity / 100.0,
                       QColor(tone.color.r, tone.color.g, tone.color.b, 255), toneLevels);

    // The same test as in run(), so the workers blur rows exactly when no sharpening source was
    // prepared. The radius also sets the chunk height below: a blur window of 33 rows asks for at
    // least 264 rows.
    const float rowSharpen =
        passUnsharpBlur && imageSet ? rowwiseSharpenRadius(*preset, scale, src.size()) : 0.0f;
    // Null when the workers blur their own rows or the picture has already been sharpened before
    // the sky pass, so sharpening is not applied twice.
    const QImage *sharpening = imageSet && rowSharpen == 0.0f && !sharpened ? &imageSet[3] : nullptr;
    output->bits(); // detached here, before the workers write
    // Rows blurred for the sharpening come in chunks long against the blur's window.
    colorRows.reset(output->height(),
                    rowSharpen > 0.0f ? std::max(RowChunk, 8 * RowwiseBlur::window(src.size(), rowSharpen)) : RowChunk);
    for (FxThread *w : qAsConst(colorWorkers)) {
        w->setParams(&src, output, sharpening, 0, 0, preset, colorWorkers.size());
        w->setSharpenRadius(rowSharpen);
        w->setRowQueue(&colorRows);
        w->setVibranceMask(nullptr); // vibrance acts on the sky too, the sky control on top
        w->setBlurredImage(blurNeeded ? &blurredImage : nullptr);
        w->setFinalTable(toneInPass ? toneLevels : nullptr);
    }
    ThreadPool::run(); // fork and join the colour workers
    // The workers outlive this run while blurredImage may be released at its end, so they must not
    // keep the pointer.
    for (FxThread *w : qAsConst(colorWorkers))
        w->setBlurredImage(nullptr);

    // Toning done through the workers' table must not be laid on a second time.
    if (!toneInPass)
        applyToning();
    applyAutoHdr();
}

void CpuRendererThread::applyToning()
{
    const TonePreset &tone = preset->tonePreset;
    if (tone.opacity == 0)
        return;
    const QColor color(tone.color.r, tone.color.g, tone.color.b, 255);
    if (tone.mode == 0 && output->format() == QImage::Format_RGB888) {
        fillSolid(*output, paintBlendMode(tone.blend), tone.opacity / 100.0, color);
        return;
    }
    // A texture is drawn only from a loaded slot of the right shape.
    const QImage *texture = nullptr;
    // Entry 4 may have any size, as it is stretched to the output below. Entry 5 has to match the
    // output already; one made for another view size is passed over and no toning is drawn.
    if (tone.mode != 0 && viewMode != 1 && viewMode != 2 && imageSet) {
        if (fullRender && !imageSet[4].isNull())
            texture = &imageSet[4];
        else if (!fullRender && !imageSet[5].isNull() && imageSet[5].size() == output->size())
            texture = &imageSet[5];
        if (!texture)
            return;
    }
    QPainter painter(output);
    painter.setCompositionMode(paintBlendMode(tone.blend));
    painter.setOpacity(tone.opacity / 100.0);
    if (texture) {
        if (texture->size() == output->size())
            painter.drawImage(0, 0, *texture);
        else
            painter.drawImage(0, 0, texture->scaled(output->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    } else if (tone.mode == 0) {
        painter.fillRect(output->rect(), color);
    }
    painter.end();
}

void CpuRendererThread::blendSunRays()
{
    if (preset->sunraysPreset.amount == 0 || raysImage.isNull())
        return;
    // The whole picture is made writable at once here, not row by row.
    Sunrays::blendRays(writableWorking(), raysImage, preset->sunraysPreset);
}

void CpuRendererThread::paintDecor()
{
    if (preset->labelPresets.isEmpty() && preset->clipartPresets.isEmpty())
        return;
    // Without an output the retouched working image is the result, so the decor goes onto that.
    QImage &target = output ? *output : working();
    if (target.isNull())
        return;
    QPainter painter(&target);
    // Runs are painted in turn, later ones covering earlier ones, so labels and cliparts can lie
    // between each other. The indices pick the entries that belong to the run.
    for (const DecorStack::Run &run : DecorStack::runs(*preset)) {
        if (run.cliparts) {
            if (!decorClipart)
                decorClipart = std::make_unique<Clipart>();
            // A local list keeps changes made while drawing out of the preset.
            QVector<ClipartPreset> layers = preset->clipartPresets;
            decorClipart->draw(painter, layers, viewTransform, preset->mainImg.size(), QPointF(), QRectF(), false,
                               &run.indices);
        } else {
            if (!decorLabel)
                decorLabel = std::make_unique<Label>();
            decorLabel->draw(painter, preset, viewTransform, QPointF(), QRectF(), false, &run.indices);
        }
    }
    painter.end();
}

void CpuRendererThread::drawFgExtractView()
{
    if (!output)
        return;
    const FgExtractPreset &fg = preset->fgExtractPreset;
    const QImage &w = working();
    QImage &o = *output;
    if (o.size() != w.size() || o.isNull())
        o = QImage(w.size(), QImage::Format_RGB888);
    const float s = scale != 0.0f ? scale : 1.0f;
    // The setting works in reverse: it tells how much of the removed area still shows. At 30 the
    // mask is painted with 0.7, so a mask value of 0 leaves an alpha of about 76; at 100 the mask
    // has no effect.
    const qreal maskOpacity = (100 - qBound(0, fgMaskOpacity, 100)) / 100.0;

    if (fg.currStep == 0 || fg.currStep == 1) {
        QImage m(o.size(), QImage::Format_Grayscale8);
        // Starting from full white keeps the picture opaque wherever the mask does not reach.
        m.fill(255);
        {
            QPainter painter(&m);
            painter.setOpacity(maskOpacity);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setTransform(viewTransform);
            if (fg.currStep == 0) {
                const int mainWidth = preset->mainImg.width();
                // The smoothed mask may be smaller than the main image. At half its width k is
                // 0.5, so the mask is drawn at twice its size and the offset, given in mask
                // pixels, is halved to match.
                const qreal k = mainWidth > 0 && fg.maskSmoothed.width() > 0
                                    ? qreal(fg.maskSmoothed.width()) / mainWidth : 1.0;
                painter.scale(1.0 / k, 1.0 / k);
                painter.drawImage(QPointF(-viewRect.x() / s * k, -viewRect.y() / s * k), fg.maskSmoothed);
            } else {
                painter.drawImage(QPointF(-viewRect.x() / s, -viewRect.y() / s), fg.maskPainted);
            }
        }
        QImage c = w.convertToFormat(QImage::Format_ARGB32);
        c.setAlphaChannel(m);

        // The squares keep their size on dense screens: a screen scale of 1.5 gives 15 pixels and
        // a tile of 30. The minimum of 1 keeps the tile from being empty.
        const int h = std::max(1, int(10 * screenScale));
        // A new QImage holds undefined pixels; the four squares together cover the whole tile.
        QImage tile(2 * h, 2 * h, QImage::Format_RGB888);
        {
            QPainter tp(&tile);
            tp.fillRect(0, 0, h, h, QColor(192, 192, 192));
            tp.fillRect(h, h, h, h, QColor(192, 192, 192));
            tp.fillRect(0, h, h, h, QColor(128, 128, 128));
            tp.fillRect(h, 0, h, h, QColor(128, 128, 128));
        }
        QPainter painter(&o);
        painter.fillRect(o.rect(), QBrush(tile));
        painter.drawImage(0, 0, c);
        return;
    }

    if (fg.currStep == 2) {
        const QPointF p = viewTransform.map(QPointF(0, 0));
        const qreal ox = std::max(p.x(), 0.0), oy = std::max(p.y(), 0.0);
        QImage a(o.size(), QImage::Format_ARGB32);
        a.fill(Qt::transparent);
        if (!fg.object.isNull()) {
            QPainter painter(&a);
            painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
            // In Qt the left factor applies first, so the view transform comes before the shift to
            // the picture's origin.
            painter.setTransform(viewTransform * QTransform::fromTranslate(-ox, -oy));
            painter.translate(fg.currRect.x(), fg.currRect.y());
            // One factor serves both axes, so the object keeps its proportions and the height of
            // currRect is not used. A rectangle 300 wide and an object 600 wide give 0.5.
            const qreal k = fg.currRect.width() / fg.object.width();
            painter.scale(k, k);
            // Painter transforms act on the drawing in reverse order of the calls: the object's
            // centre moves to the origin, is rotated there and moves back, so it turns about its
            // own middle.
            painter.translate(fg.object.width() / 2.0, fg.object.height() / 2.0);
            painter.rotate(fg.angle);
            painter.translate(-fg.object.width() / 2.0, -fg.object.height() / 2.0);
            painter.drawImage(0, 0, fg.object);
        }
        if (fg.s3Tone != 0) {
            // Overlaid on the object's colours made opaque, then the object's alpha put back:
            // overlaid over a soft edge's partial alpha, the colours came out dark or garish.
            const QImage alpha = a.convertToFormat(QImage::Format_Alpha8);
            QImage tinted = a.convertToFormat(QImage::Format_RGB32);
            QPainter painter(&tinted);
            painter.setOpacity(fg.s3Tone / 100.0);
            painter.setCompositionMode(QPainter::CompositionMode_Overlay);
            const rgb8 c = fg.toneMode != 0 ? fg.toneColor : fg.bgColor;
            painter.fillRect(tinted.rect(), QColor(c.r, c.g, c.b, 255));
            painter.end();
            tinted.setAlphaChannel(alpha);
            a = tinted;
        }
        if (fg.transparentBg) {
            // The output changes to a format with alpha here, so the caller must not count on
            // RGB888 after this view.
            o = QImage(o.size(), QImage::Format_ARGB32);
            o.fill(Qt::transparent);
        } else {
            // For a working image already in RGB888 this merely shares its pixels. The fill and
            // the painter detach the output before writing, so the working image stays as it was.
            o = w.convertToFormat(QImage::Format_RGB888);
            if (fg.toneMode == 0)
                o.fill(QColor(fg.bgColor.r, fg.bgColor.g, fg.bgColor.b));
        }
        QPainter painter(&o);
        painter.drawImage(0, 0, a);
        return;
    }

    // No other step exists; show the working image.
    o = w.convertToFormat(QImage::Format_RGB888);
}
