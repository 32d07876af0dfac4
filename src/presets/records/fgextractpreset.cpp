/*
 * Compares the state of the background-removal mode and moves its five working images between raw
 * and packed form. The pack methods refresh the packed copies from the images, unpackImages() goes
 * the other way, and dropImages() releases the raw side. Comparison looks at the packed copies and
 * not at the raw images, so an edited mask must be packed before it can show up as a difference or
 * survive a drop.
 */
#include "presets/records/fgextractpreset.h"

#include "algorithms/rle.h"
#include "core/logging.h"
#include "presets/recordcompare.h"

namespace {

// Returns false in every case, so a mismatch in isEqual() can log and return in one statement.
bool differ(bool log, const char *line)
{
    if (log)
        qDebug().noquote().nospace() << LogTag::Plain << line;
    return false;
}

// The result goes through a temporary so that a failed compression can't overwrite the last good
// copy. The null check lets packImages() run after dropImages() without losing data; it also means
// that setting an image to null and packing does not clear its copy.
void pack(const QImage &image, QByteArray &packed)
{
    if (image.isNull())
        return;
    const QByteArray fresh = Rle::compress32(image);
    if (!fresh.isNull())
        packed = fresh;
}

// The format must be the one the image was packed from: 8-bit grey for the four masks, ARGB32 for
// the strokes.
void unpack(const QByteArray &packed, QImage &image, QImage::Format format)
{
    if (!packed.isNull())
        image = Rle::decompress32(packed, format);
}

} // namespace

// Unpacked images, brush settings, transparentBg and bgLoadedPath are not compared.
bool FgExtractPreset::isEqual(const FgExtractPreset &p, bool log) const
{
    // QByteArray's == treats a null and an empty array as equal, so nullness is compared on its
    // own. Doing this for all five copies first also settles the cheap cases before any contents
    // are compared.
    if (cMask.isNull() != p.cMask.isNull())
        return differ(log, "   cMask.isNull() != preset.cMask.isNull()");
    if (cMaskSmoothed.isNull() != p.cMaskSmoothed.isNull())
        return differ(log, "   cMaskSmoothed.isNull() != preset.cMaskSmoothed.isNull()");
    if (cMaskPainted.isNull() != p.cMaskPainted.isNull())
        return differ(log, "   cMaskPainted.isNull() != preset.cMaskPainted.isNull()");
    if (cMaskObject.isNull() != p.cMaskObject.isNull())
        return differ(log, "   cMaskObject.isNull() != preset.cMaskObject.isNull()");
    if (cLines.isNull() != p.cLines.isNull())
        return differ(log, "   cLines.isNull() != preset.cLines.isNull()");
    // The flags matched above, so a non-null copy here means the other one is non-null too.
    if (!cMask.isNull() && cMask != p.cMask)
        return differ(log, "   cMask != preset.cMask");
    if (!cMaskSmoothed.isNull() && cMaskSmoothed != p.cMaskSmoothed)
        return differ(log, "   cMaskSmoothed != preset.cMaskSmoothed");
    if (!cMaskPainted.isNull() && cMaskPainted != p.cMaskPainted)
        return differ(log, "   cMaskPainted != preset.cMaskPainted");
    if (!cMaskObject.isNull() && cMaskObject != p.cMaskObject)
        return differ(log, "   cMaskObject != preset.cMaskObject");
    if (!cLines.isNull() && cLines != p.cLines)
        return differ(log, "   cLines != preset.cLines");
    if (currStep != p.currStep)
        return differ(log, "   currStep != preset.currStep");
    if (rect != p.rect)
        return differ(log, "   rect != preset.rect");
    if (currRect != p.currRect)
        return differ(log, "   currRect != preset.currRect");
    if (!RecordCompare::floatNear(angle, p.angle))
        return differ(log, "   !MathUtils::fuzzyCompare(angle, preset.angle)");
    if (bgColor != p.bgColor)
        return differ(log, "   !bgColor.isEqual(preset.bgColor)");
    if (toneColor != p.toneColor)
        return differ(log, "   !toneColor.isEqual(preset.toneColor)");
    // The cut-out has no packed copy, so its pixels are compared directly.
    if (object != p.object)
        return differ(log, "   object != preset.object");
    if (s3Blur != p.s3Blur)
        return differ(log, "   s3Blur != preset.s3Blur");
    if (s3Extend != p.s3Extend)
        return differ(log, "   s3Extend != preset.s3Extend");
    if (s3Tone != p.s3Tone)
        return differ(log, "   s3Tone != preset.s3Tone");
    if (toneMode != p.toneMode)
        return differ(log, "   toneMode != preset.toneMode");
    if (bgPath != p.bgPath)
        return differ(log, "   bgPath != preset.bgPath");
    return true;
}

void FgExtractPreset::packMask() { pack(mask, cMask); }
void FgExtractPreset::packMaskSmoothed() { pack(maskSmoothed, cMaskSmoothed); }
void FgExtractPreset::packMaskPainted() { pack(maskPainted, cMaskPainted); }
void FgExtractPreset::packMaskObject() { pack(maskObject, cMaskObject); }
void FgExtractPreset::packLines() { pack(lines, cLines); }

void FgExtractPreset::packImages()
{
    packMask();
    packMaskSmoothed();
    packMaskPainted();
    packMaskObject();
    packLines();
}

// An image whose packed copy is null stays as it is, which may be an older picture if the record
// is being reused.
void FgExtractPreset::unpackImages()
{
    unpack(cMask, mask, QImage::Format_Grayscale8);
    unpack(cMaskSmoothed, maskSmoothed, QImage::Format_Grayscale8);
    unpack(cMaskPainted, maskPainted, QImage::Format_Grayscale8);
    unpack(cMaskObject, maskObject, QImage::Format_Grayscale8);
    unpack(cLines, lines, QImage::Format_ARGB32);
}

// An image that was never packed can't be brought back by unpackImages() afterwards. The cut-out
// in object is kept, since it has no packed copy.
void FgExtractPreset::dropImages()
{
    mask = QImage();
    maskSmoothed = QImage();
    maskPainted = QImage();
    maskObject = QImage();
    lines = QImage();
}
