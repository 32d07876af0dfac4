// Region, gradient and whole-image passes of the CPU render.
#include "render/cpu/cpurendererthread.h"

#include "algorithms/blur.h"
#include "algorithms/colorfunctions.h"
#include "algorithms/colorrows.h"
#include "algorithms/gradientmask.h"
#include "presets/preset.h"
#include "presets/tuningvalues.h"
#include "render/cpu/maskcorrectionthread.h"
#include "render/cpu/renderrows.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// v * v * sign(v) / 500
float signedSquare(int v)
{
    return float(v) * float(v) * (v < 0 ? -1.0f : 1.0f) / 500.0f;
}

// Whether every gradient region of the lists switched on leaves each pixel to depend on
// itself alone (no blur, no sharpening): then they are applied band by band, all in turn.
bool gradientsByBands(const Preset &p, const QVector<MaskCorrectionThread *> &workers, bool graduated, bool radial)
{
    if (std::none_of(workers.begin(), workers.end(), [](MaskCorrectionThread *t) { return t != nullptr; }))
        return false;
    for (const QVector<RegionPreset> *list : {&p.graduatedPreset, &p.radialPreset}) {
        if (list == &p.graduatedPreset ? !graduated : !radial)
            continue;
        for (const RegionPreset &r : *list)
            if (r.blur.value != 0 || (r.unsharpMask.radius != 0.0f && r.unsharpMask.amount != 0.0f))
                return false;
    }
    return true;
}

// A region's toning colour painted into w through its mask m (top-left corner at `at`).
void toneThroughMask(QImage &w, const QPoint &at, const QImage &m, const TonePreset &tone)
{
    if (tone.opacity != 0)
        paintColorThroughMask(w, at, m, QColor(tone.color.r, tone.color.g, tone.color.b), paintBlendMode(tone.blend),
                              tone.opacity / 100.0);
}
}

bool CpuRendererThread::correctRegion(const RegionPreset &region, QImage &out, const QImage *reference,
                                      const QImage &mask, const QImage *sharpening, const QImage &source,
                                      bool blend, const uchar *rowsInOutput)
{
    // A worker that could not be created is left out; the others share its rows.
    QVector<MaskCorrectionThread *> active;
    for (MaskCorrectionThread *t : qAsConst(maskThreads))
        if (t)
            active.append(t);
    if (active.isEmpty())
        return false;
    const QImage *ref = reference && !reference->isNull() ? reference : nullptr;
    const QImage *sharp = sharpening && !sharpening->isNull() ? sharpening : nullptr;
    out.bits(); // detached here, before the workers write
    regionRows.reset(out.height(), RowChunk);
    for (int i = 0; i < active.size(); ++i) {
        active[i]->setParams(&region, &out, ref, &mask, sharp, &source, i, active.size());
        active[i]->setRowQueue(&regionRows);
        active[i]->setBlend(blend);
        active[i]->setRowsInOutput(rowsInOutput);
    }
    // The pooled row threads run the workers; they share the region's rows.
    RowWorkers::run(active.size(), 1, [&](int first, int last) {
        for (int i = first; i < last; ++i)
            active[i]->process();
    });
    return true;
}

void CpuRendererThread::blurRegion(const RegionPreset &region, QImage &out)
{
    const int v = region.blur.value;
    if (v == 0)
        return;
    const float radius = signedSquare(v) * scale * sizeFactor();
    if (region.blur.blend == 100) {
        // Into the kept buffer, which then trades places with out.
        blur(out, scratch, radius);
        std::swap(out, scratch);
        return;
    }
    QImage &b = scratch;
    blur(out, b, radius);
    QPainter painter(&out);
    painter.setOpacity(region.blur.blend / 100.0);
    painter.drawImage(0, 0, b);
}

void CpuRendererThread::applyAdjustmentRegions()
{
    if (preset->spotAdjustmentPreset.isEmpty())
        return;
    // A shared working image is copied only on the rows the regions cover.
    QImage &w = beginRowCopy() ? spareWorking : working();
    const QPointF origin = viewOrigin();
    const qreal lengthScale = extraTransform.m11() * scale;
    brushMasks.resize(preset->spotAdjustmentPreset.size());
    for (int i = 0; i < preset->spotAdjustmentPreset.size(); ++i) {
        RegionPreset &region = preset->spotAdjustmentPreset[i];
        region.exposure.updateTable();
        const QRectF r = region.bound.boundingRect();
        const QPointF pos = extraTransform.map(viewTransform.map(r.topLeft())) - origin;
        QRect rect = QRectF(pos, r.size() * lengthScale).toRect();
        // A region off the rendered area (a magnifier or a zoomed view) changes nothing there.
        if (rect.isEmpty() || region.mask.isNull() || !rect.intersects(w.rect()))
            continue;
        // The mask at the region's size is kept for the next run while the mask and size stay.
        ScaledMask &kept = brushMasks[i];
        if (kept.key != region.mask.cacheKey() || kept.mask.size() != rect.size()) {
            kept.mask = region.mask.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_Grayscale8);
            kept.key = region.mask.cacheKey();
        }
        QImage m = kept.mask;
        const bool sharpen = region.unsharpMask.radius != 0.0f && region.unsharpMask.amount != 0.0f;
        // Without a blur or sharpening each pixel depends on itself alone: the part on
        // the rendered area is all there is to do.
        if (region.blur.value == 0 && !sharpen && !w.rect().contains(rect)) {
            const QRect clip = rect.intersected(w.rect());
            m = m.copy(clip.translated(-rect.topLeft()));
            rect = clip;
        }
        if (copyingRows)
            copyRows(rect.top(), rect.bottom() + 1);
        // A region inside the working image reads its rows there; without a blur it is
        // corrected and painted through the mask in place, on those rows: no copy.
        const bool inside = w.rect().contains(rect);
        const bool inPlace = region.blur.value == 0 && inside;
        QImage s = inside ? QImage(w.bits() + rect.y() * w.bytesPerLine() + 3 * rect.x(), rect.width(),
                                   rect.height(), int(w.bytesPerLine()), QImage::Format_RGB888)
                          : w.copy(rect).convertToFormat(QImage::Format_RGB888);
        QImage ref;
        if (blurredCurrent && w.size() == blurredImage.size() && anyPartExp(region.partExp))
            ref = blurredImage.rect().contains(rect)
                      ? QImage(blurredImage.constBits() + rect.y() * blurredImage.bytesPerLine() + 3 * rect.x(),
                               rect.width(), rect.height(), int(blurredImage.bytesPerLine()), QImage::Format_RGB888)
                      : blurredImage.copy(rect);
        const QImage *u = nullptr;
        if (sharpen) {
            blur(s, brushSharpen, region.unsharpMask.radius * scale);
            u = &brushSharpen;
            // A blur that is the picture itself shares the region's pixels: not kept past them.
            if (brushSharpen.constBits() == s.constBits()) {
                brushSharpen = QImage();
                u = &s;
            }
        }

        if (inPlace) {
            correctRegion(region, s, &ref, m, u, s, true);
        } else {
            // The corrections go into a kept copy of the region's pixels.
            QImage &o = brushOut;
            if (!copyInto(s, o))
                o = s.copy();
            correctRegion(region, o, &ref, m, u, s);
            blurRegion(region, o);
            blendThroughMask(w, rect.topLeft(), o, m);
        }
        s = QImage();
        ref = QImage();

        toneThroughMask(w, rect.topLeft(), m, region.tonePreset);
    }
}

void CpuRendererThread::applyGraduatedRegions()
{
    applyGradientRegions(preset->graduatedPreset, false);
}

void CpuRendererThread::applyRadialRegions()
{
    // Done with the graduated ones when those went band by band.
    if (passGraduated && !preset->graduatedPreset.isEmpty() && gradientsByBands(*preset, maskThreads, true, true))
        return;
    applyGradientRegions(preset->radialPreset, true);
}

void CpuRendererThread::applyGradientRegions(QVector<RegionPreset> &regions, bool radial)
{
    if (regions.isEmpty())
        return;
    if (gradientsByBands(*preset, maskThreads, !radial, radial || passRadial)) {
        // Each band of rows takes every region in turn, its mask painted and its
        // corrections and toning applied there, while the band stays in the cache.
        QVector<QPair<RegionPreset *, bool>> all;
        for (RegionPreset &r : regions)
            all.append({&r, radial});
        if (!radial && passRadial)
            for (RegionPreset &r : preset->radialPreset)
                all.append({&r, true});
        for (const auto &entry : qAsConst(all))
            entry.first->exposure.updateTable();
        beginRowCopy();
        QImage &w = copyingRows ? spareWorking : working();
        if (w.isNull())
            return;
        QVector<MaskCorrectionThread *> active;
        for (MaskCorrectionThread *t : qAsConst(maskThreads))
            if (t)
                active.append(t);
        if (gradientMask.size() != w.size() || gradientMask.format() != QImage::Format_Grayscale8)
            gradientMask = QImage(w.size(), QImage::Format_Grayscale8);
        const int width = w.width(), height = w.height();
        uchar *bits = w.bits();
        uchar *maskBits = gradientMask.bits();
        const qsizetype stride = w.bytesPerLine(), maskStride = gradientMask.bytesPerLine();
        const QImage &from = working(); // rows not copied yet, while copying
        const uchar *fromBits = copyingRows ? from.constBits() : nullptr;
        const qsizetype fromStride = from.bytesPerLine();
        uchar *copied = copyingRows ? rowsCopied.data() : nullptr;
        const bool withBlurred = blurredCurrent && blurredImage.size() == w.size()
                                 && blurredImage.format() == QImage::Format_RGB888;
        const uchar *blurredBits = withBlurred ? blurredImage.constBits() : nullptr;
        const qsizetype blurredStride = blurredImage.bytesPerLine();
        const QPointF origin = viewOrigin();
        const QTransform transform = viewTransform * extraTransform;
        // The bands are those the masks were always painted in: the painter's gradient
        // bytes depend on where a band begins.
        const int bands = (height + MaskBand - 1) / MaskBand;
        regionRows.reset(bands, 1);
        RowWorkers::run(active.size(), 1, [&](int firstWorker, int lastWorker) {
            for (int i = firstWorker; i < lastWorker; ++i) {
                MaskCorrectionThread *worker = active[i];
                int b0, b1;
                while (regionRows.take(b0, b1)) {
                    const int first = b0 * MaskBand, last = std::min(height, first + MaskBand);
                    // The first region reads the rows not copied yet where they are and writes
                    // them into the copy: no copy of their own.
                    const bool pending = copied && std::any_of(copied + first, copied + last, [](uchar c) { return !c; });
                    QImage band(bits + first * stride, width, last - first, int(stride), QImage::Format_RGB888);
                    const QImage fromBand = pending ? QImage(fromBits + first * fromStride, width, last - first,
                                                             int(fromStride), QImage::Format_RGB888)
                                                    : QImage();
                    QImage mask(maskBits + first * maskStride, width, last - first, int(maskStride),
                                QImage::Format_Grayscale8);
                    const QImage reference = withBlurred ? QImage(blurredBits + first * blurredStride, width,
                                                                  last - first, int(blurredStride),
                                                                  QImage::Format_RGB888)
                                                         : QImage();
                    const QPointF at = origin + QPointF(0, first);
                    for (int k = 0; k < all.size(); ++k) {
                        const RegionPreset &region = *all.at(k).first;
                        if (all.at(k).second)
                            renderRadialGradientMask(mask, region, transform, at);
                        else
                            renderLinearGradientMask(mask, region, transform, at);
                        const bool copying = k == 0 && pending;
                        worker->setParams(&region, &band, withBlurred ? &reference : nullptr, &mask, nullptr,
                                          copying ? &fromBand : &band, 0, 1);
                        worker->setRowQueue(nullptr);
                        worker->setBlend(true);
                        worker->setRowsInOutput(copying ? copied + first : nullptr);
                        worker->process();
                        if (copying)
                            std::fill(copied + first, copied + last, uchar(1));
                        toneThroughMask(band, QPoint(0, 0), mask, region.tonePreset);
                    }
                }
            }
        });
        finishRowCopy();
        return;
    }
    // A shared working image is copied by the first region corrected in one pass.
    beginRowCopy();
    QImage &w = working();
    if (w.isNull())
        return;
    const QPointF origin = viewOrigin();
    const QTransform transform = viewTransform * extraTransform;
    const QImage *blurred = blurredCurrent ? &blurredImage : nullptr;
    for (RegionPreset &region : regions) {
        region.exposure.updateTable();
        // The mask is kept between regions and renders; bands of rows are painted in parallel.
        // The bands are the same for any number of workers: the painter's gradient bytes
        // depend on where a band begins.
        if (gradientMask.size() != w.size() || gradientMask.format() != QImage::Format_Grayscale8)
            gradientMask = QImage(w.size(), QImage::Format_Grayscale8);
        QImage &m = gradientMask;
        uchar *maskBits = m.bits();
        const qsizetype maskStride = m.bytesPerLine();
        const int bands = (m.height() + MaskBand - 1) / MaskBand;
        RowWorkers::run(bands, 1, [&](int firstBand, int lastBand) {
            for (int b = firstBand; b < lastBand; ++b) {
                const int first = b * MaskBand, last = std::min(m.height(), first + MaskBand);
                QImage band(maskBits + first * maskStride, m.width(), last - first, int(maskStride),
                            QImage::Format_Grayscale8);
                const QPointF at = origin + QPointF(0, first);
                if (radial)
                    renderRadialGradientMask(band, region, transform, at);
                else
                    renderLinearGradientMask(band, region, transform, at);
            }
        });

        QImage u;
        const bool sharpen = region.unsharpMask.radius != 0.0f && region.unsharpMask.amount != 0.0f;
        if (sharpen || region.blur.value != 0)
            finishRowCopy();
        if (sharpen)
            blur(w, u, region.unsharpMask.radius * scale);
        if (region.blur.value == 0 && copyingRows) {
            // Read from the shared image (or the rows copied so far) and painted into the copy.
            if (correctRegion(region, spareWorking, blurred, m, &u, w, true, rowsCopied.constData()))
                rowsCopied.fill(1);
            finishRowCopy();
        } else if (region.blur.value == 0) {
            // Corrected and painted through the mask in place: no copy of the working image.
            correctRegion(region, w, blurred, m, &u, w, true);
        } else {
            // The corrections go into a kept copy of the working image (a shared one
            // when memory is short: the first write copies it).
            QImage &o = regionCopy;
            if (!copyInto(w, o))
                o = w;
            correctRegion(region, o, blurred, m, &u, w);
            blurRegion(region, o);
            u = QImage();
            blendThroughMask(w, QPoint(0, 0), o, m);
            if (o.constBits() == w.constBits() || !o.isDetached())
                o = QImage();
        }
        toneThroughMask(w, QPoint(0, 0), m, region.tonePreset);
    }
}

void CpuRendererThread::prepareSharpenSource()
{
    if (!imageSet)
        return;
    const UnsharpMaskPreset &um = preset->unsharpMask;
    if (um.radius != 0.0f && um.amount != 0.0f)
        blur(working(), imageSet[3], um.radius * scale);
    else
        imageSet[3] = QImage();
}

bool CpuRendererThread::sharpenBeforeSky()
{
    const AutoImprovePreset &ai = preset->autoImprove;
    if (!passUnsharpBlur || !imageSet || (ai.skySaturation == 0 && ai.skyLightness == 0))
        return false;
    QImage &w = working();
    const QImage &blurred = imageSet[3];
    if (blurred.isNull() || blurred.size() != w.size() || blurred.format() != QImage::Format_RGB888
        || w.format() != QImage::Format_RGB888)
        return false;
    const UnsharpMaskPreset &um = preset->unsharpMask;
    const float factor = um.amount * 0.01f * 2.0f;
    const float threshold = unsharpThreshold(um.treshold, softness);
    const int width = w.width();
    forEachRow(w, blurred, [&](uchar *p, const uchar *b, int) {
        ColorRows::Planes planes;
        for (int x0 = 0; x0 < width; x0 += ColorRows::Block) {
            const int n = std::min(ColorRows::Block, width - x0);
            ColorRows::load(p + 3 * x0, planes, n);
            ColorRows::unsharp(planes, b + 3 * x0, n, factor, threshold, softness);
            ColorRows::store(planes, p + 3 * x0, n);
        }
    });
    return true;
}

void CpuRendererThread::applyAutoHdr()
{
    const int e = preset->autoImprove.hdrValue;
    if (e == 0 || !output || output->isNull())
        return;
    const int a = TuningValues::current().hdrBlur;
    QImage &b = scratch;
    blur(*output, b, scale * signedSquare(a) * sizeFactor());

    const QVector<float> &up = preset->exposure.tableUp;
    const QVector<float> &down = preset->exposure.tableDown;
    const bool tables = !up.isEmpty() && !down.isEmpty();
    float fall7[256], fall25[256], root[256];
    for (int i = 0; i < 256; ++i) {
        const float v = float(i) / 255.0f;
        fall7[i] = 1.0f - std::pow(v, 7.0f);
        fall25[i] = 1.0f - std::pow(v, 2.5f);
        root[i] = std::sqrt(v);
    }
    const float strength = float(e) / 100.0f;
    const float satScale = (100.0f - float(e) * 0.4f) / 100.0f;
    const int width = output->width();
    forEachRow(*output, b, [&](uchar *p, const uchar *q, int) {
        for (int x = 0; x < width; ++x, p += 3, q += 3) {
            int h, s, l;
            rgbToHsl(p, h, s, l);
            if (tables) {
                const float k = float(127 - (q[0] + q[1] + q[2]) / 3) / 127.0f * 50.0f * strength;
                const QVector<float> &t = k > 0.0f ? up : down;
                const int d = int(k / 100.0f * t[std::min(l, t.size() - 1)] * 255.0f);
                const int lc = clampByte(l);
                if (d < 0) {
                    const float s1 = fall7[lc] * float(s);
                    const float s2 = fall25[lc] * float(s);
                    const float u = std::clamp(float(-d) * 5.0f / 255.0f, 0.0f, 1.0f);
                    s = int(s1 * (1.0f - u) + s2 * u);
                } else if (d > 0) {
                    const float v = std::clamp(float(d) / 255.0f, 0.0f, 1.0f);
                    s = int(float(s) * (1.0f - v) + float(s) * (1.0f - root[lc]) * v);
                }
                l += d;
            }
            h %= 360;
            if (h < 0)
                h += 360;
            hslToRgb(h, clampTrunc(satScale * float(s)), clampByte(l), p);
        }
    });
}

void CpuRendererThread::applyGlobalBlur()
{
    const int v = preset->blur.value;
    const int blend = preset->blur.blend;
    if (v == 0 || output->isNull())
        return;
    const float radius = scale * signedSquare(v) * sizeFactor();
    if (blend == 100) {
        blur(*output, scratch, radius);
        std::swap(*output, scratch);
        return;
    }
    QImage &b = scratch;
    blur(*output, b, radius);
    const float k = float(blend) / 100.0f;
    const int bytes = int(std::min(b.bytesPerLine(), output->bytesPerLine()));
    forEachRow(*output, b, [&](uchar *p, const uchar *q, int) {
        for (int i = 0; i < bytes; ++i)
            p[i] = uint8_t(clampTrunc(float(q[i]) * k + (1.0f - k) * float(p[i])));
    });
}
