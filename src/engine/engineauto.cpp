// Automatic corrections measured on a small copy of the photograph, and the
// white-balance eyedropper.
#include "engine/engine.h"

#include "algorithms/blur.h"
#include "algorithms/reduce.h"
#include "engine/engineplugins.h"
#include "presets/tuningvalues.h"

#include <QMutex>
#include <QMutexLocker>

#include <cmath>

namespace {

// Serialises the automatic corrections.
QMutex &autoCorrectionMutex()
{
    // Created on the first call and shared by all later ones. QMutex is not recursive by default,
    // so a thread that already holds it must not enter autoCorrect() again.
    static QMutex mutex;
    return mutex;
}

} // namespace

// A null image or an empty size yields a null QImage instead of an error, so callers pass that
// null image on to the estimators.
QImage Engine::analysisCopy(const QImage &image, const QSize &size)
{
    if (image.isNull() || size.isEmpty())
        return QImage();
    return reduceImage(image, size, QImage::Format_RGB888);
}

// Runs the requested estimators one after another on a single RGB888 copy. With a target the
// results go there, and neither the document's preset nor setPreset is touched; without one they
// go into the current document's preset, which is then announced.
void Engine::autoCorrect(bool whiteBalance, bool contrast, bool exposure, bool toneRanges, bool curves,
                         Preset *target, QSize size, const QImage *source)
{
    {
        QMutexLocker lock(&autoCorrectionMutex());
        Document *doc = currentDocument();
        if (!doc)
            return;
        // A given source is analysed at its own resolution; size matters only when the document's
        // image is reduced.
        QImage work = source ? source->convertToFormat(QImage::Format_RGB888) : analysisCopy(doc->images[0], size);
        Preset *into = target ? target : &doc->preset;
        const AutoCorrectionFunctions &f = plugins().autoCorrection;
        // The index is the step number used by autoStepOrder and f.steps: 0 tone ranges, 1
        // exposure, 2 contrast, 3 white balance. Reordering this array alone would run the wrong
        // estimator for a switch.
        const bool on[4] = {toneRanges, exposure, contrast, whiteBalance};
        const TuningValues tuning = TuningValues::current();
        // The tuning values decide the order. An order of 3, 1, 7, 2 runs white balance, exposure
        // and contrast as far as they are switched on, and skips 7 as out of range.
        for (int step : tuning.autoStepOrder)
            if (step >= 0 && step < 4 && on[step] && f.steps[step])
                f.steps[step](work, into);
        if (curves && f.curves)
            f.curves(work, into->curvePreset);
        if (target)
            return;
    }
    // Unlocked first: a receiver may start another correction.
    if (Document *doc = currentDocument())
        emit setPreset(doc->preset);
}

void Engine::fillAutoCorrection(Preset &preset, int width, int height, const QImage &source)
{
    QImage work = analysisCopy(source.isNull() ? preset.mainImg : source, QSize(width, height));
    const AutoCorrectionFunctions &f = plugins().autoCorrection;
    // The estimators write into this copy, so each one also sees what the earlier ones stored
    // there, while the caller's preset stays as it was.
    Preset scratch = preset;
    AutoImprovePreset &measured = scratch.autoImprove;
    // The four curves start as the straight line from (0, 0) to (1, 1), so curves already set in
    // the preset do not enter the measurement.
    const QVector<QPointF> identity{QPointF(0, 0), QPointF(1, 1)};
    for (QVector<QPointF> *curve : {&measured.curveValue.rgb, &measured.curveValue.r, &measured.curveValue.g,
                                    &measured.curveValue.b})
        *curve = identity;
    if (f.curves)
        f.curves(work, measured.curveValue);
    // Must stay after the curve estimate, which works on the unblurred copy; the estimators below
    // get the blurred one.
    blur(work, work, 20.0f);

    // Only what an estimator measured is stored; the caller's own settings never change.
    AutoImprovePreset &out = preset.autoImprove;
    if (f.curves)
        out.curveValue = measured.curveValue;
    if (f.hdr) {
        f.hdr(work, &scratch);
        out.hdrRef = measured.hdrValue;
    }
    if (f.exposure) {
        f.exposure(work, &scratch);
        out.exposureValue = scratch.exposure.value;
    }
    if (f.contrast) {
        f.contrast(work, &scratch);
        out.contrastValue = scratch.contrast.value;
    }
    if (f.vibrance) {
        f.vibrance(work, &scratch);
        out.vibranceValue = scratch.vibrance.value;
    }
    if (f.sky) {
        f.sky(work, &scratch);
        out.skySaturationRef = measured.skySaturation;
        out.skyLightnessRef = measured.skyLightness;
    }
}

rgb8 Engine::averageColorAt(QPoint viewPoint, bool *failed)
{
    auto fail = [failed] {
        if (failed)
            *failed = true;
        return rgb8{};
    };
    Document *doc = currentDocument();
    if (!doc)
        return fail();
    const QImage &image = doc->preset.mainImg;
    const QPointF mapped = doc->transform.inverted().map(QPointF(viewPoint));
    // Floor rather than a plain cast: -0.4 becomes -1 and is rejected as outside, where truncation
    // would give 0 and pick the edge pixel.
    const QPoint at(int(std::floor(mapped.x())), int(std::floor(mapped.y())));
    if (!image.rect().contains(at))
        return fail();
    // The sampled square covers about 5 view pixels at any zoom: scale 1 gives 5 image pixels,
    // scale 0.5 gives 10. Above scale 5 the result is 0 and the single pixel under the pointer is
    // used.
    const int c = doc->scale > 0 ? int(5.0f / doc->scale) : 0;
    QRect square(at, QSize(1, 1));
    // For c = 5 the square starts 2 pixels left of and above the point, which centres it. An even
    // size reaches one pixel further right and down.
    if (c > 0)
        square = QRect(at.x() - (c - 1) / 2, at.y() - (c - 1) / 2, c, c);
    // Clipping keeps the area outside the image out of the mean; QImage::copy() would fill it with
    // blank pixels.
    const QImage part = image.copy(square.intersected(image.rect()));
    if (part.isNull() || part.width() == 0 || part.height() == 0)
        return fail();
    // Smooth scaling down to one pixel does the averaging.
    const QColor mean = part.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
    if (failed)
        *failed = false;
    return toRgb8(mean);
}
