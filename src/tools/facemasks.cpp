// Face::createMasks: the feathered part masks, sampled colours and measured
// values of one face for one image size.
#include "tools/face.h"

#include "algorithms/autocorrection.h"
#include "algorithms/blur.h"
#include "algorithms/colorfunctions.h"
#include "core/logging.h"
#include "core/threadpool.h"
#include "engine/brushdab.h"
#include "engine/engine.h"
#include "presets/records/tonepresets.h"
#include "presets/tuningvalues.h"

#include <QElapsedTimer>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Smaller masks are walked on one thread: starting the team costs more.
constexpr qint64 ParallelPixels = 512 * 512;

// At least one pixel a side, so that a flat shape still gets an image a painter can open: a height
// of 0.3 becomes 1.
QImage greyImage(double width, double height, int fill)
{
    QImage image(std::max(1, qRound(width)), std::max(1, qRound(height)), QImage::Format_Grayscale8);
    image.fill(fill);
    return image;
}

// An image that is already grey comes back as a shared copy, without converting its pixels.
QImage asGrey(const QImage &image)
{
    return image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_Grayscale8);
}

// Replaces image by its blur (radius in pixels), drawn over under (black when null); no
// blur below a fraction of a pixel. Drawn on RGB32: painting onto 8-bit grey takes Qt's
// slow generic path. Wide blurs run on a reduced copy with the radius reduced alike and
// are enlarged again: the result differs by a few levels at most, at a fraction of the cost.
void blurMask(QImage &image, double radius, const QImage &under = QImage())
{
    // Written as a negation so that a radius that is not a number also leaves the mask as it is.
    if (!(radius > 0.0))
        return;
    constexpr double ReducedRadius = 24.0;
    // The two size limits keep the reduced copy at about 16 pixels a side or more. Radius 96 on
    // 800 by 640 gives factor 4: a 200 by 160 copy blurred with radius 24.
    const double factor = std::min({radius / ReducedRadius, image.width() / 16.0, image.height() / 16.0});
    QImage source = image;
    double r = radius;
    if (factor > 1.5) {
        source = resized(asGrey(image),
                         QSize(std::max(1, qRound(image.width() / factor)), std::max(1, qRound(image.height() / factor))));
        r = radius / factor;
    }
    QImage out;
    if (under.isNull() || source.size() != under.size()) {
        out = QImage(source.size(), QImage::Format_RGB32);
        out.fill(Qt::black);
    } else {
        out = under.convertToFormat(QImage::Format_RGB32);
    }
    const QSize size = image.size();
    blurQt(source, &out, float(r));
    // The image is replaced after under has been read, so one image may be passed for both, as the
    // forehead step does.
    image = out.convertToFormat(QImage::Format_Grayscale8);
    // The original size has to come back, because the mask's position and the loops over it rely
    // on it.
    if (image.size() != size)
        image = resized(image, size);
}

// Resizes the mask about its centre by moving its position by half the growth. A width of 100 at
// 1.3 becomes 130 and moves 15 to the left; at 0.8 it becomes 80 and moves 10 to the right.
void scaleMask(FacePartMask &mask, double s)
{
    const int iw = mask.image.width(), ih = mask.image.height();
    const int dw = qRound(iw * (s - 1.0)), dh = qRound(ih * (s - 1.0));
    const int nw = std::max(1, qRound(iw * s)), nh = std::max(1, qRound(ih * s));
    if (nw != iw || nh != ih)
        mask.image = asGrey(mask.image.scaled(nw, nh, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    mask.pos -= QPointF(qRound(dw * 0.5), qRound(dh * 0.5));
}

// Draws the polygon, given in photograph pixels, white on black with a margin as wide as the blur
// radius, so the soft edge has room to fade out. A box of 80 by 40 with feather 0.27 has a margin
// of 21.6 and an image of 123 by 83. The scale is applied last, to the blurred result.
FacePartMask fillPartMask(const QPolygonF &polygon, double feather, double scale)
{
    const QRectF box = polygon.boundingRect();
    const double w = std::max(box.width(), 1.0), h = std::max(box.height(), 1.0);
    const double p = std::max(w, h) * feather;
    FacePartMask mask{greyImage(w + 2 * p, h + 2 * p, 0), QPointF(box.x() - p, box.y() - p)};
    {
        // The painter has to end with this block, before the blur reads and replaces the image.
        QPainter painter(&mask.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawPolygon(polygon.translated(p - box.x(), p - box.y()), Qt::OddEvenFill);
    }
    blurMask(mask.image, p);
    scaleMask(mask, scale);
    return mask;
}

// Strokes an open line instead of filling a shape. Brush radius and feather are both fractions of
// the line's longer side, and the margin holds their sum. The brush radius is handed back because
// createMasks shifts the brows by it.
FacePartMask strokePartMask(const QPolygonF &polygon, double feather, double width, double *radius)
{
    const QRectF box = polygon.boundingRect();
    const double size = std::max(box.width(), box.height());
    const double r = size * width, p = size * feather;
    FacePartMask mask{greyImage(box.width() + 2 * r + 2 * p, box.height() + 2 * r + 2 * p, 0),
                      QPointF(box.x() - r - p, box.y() - r - p)};
    const QPointF shift(p + r - box.x(), p + r - box.y());
    QPainterPath path;
    // An empty polygon has no first point to read; the path then stays empty.
    if (!polygon.isEmpty())
        path.moveTo(polygon.first() + shift);
    for (int i = 1; i < polygon.size(); ++i)
        path.lineTo(polygon.at(i) + shift);
    BrushDab dab(false);
    dab.setParameters(float(r), 0.0f, 100.0f, false);
    {
        QPainter painter(&mask.image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Lighten keeps the brighter value, so overlapping dabs do not add up.
        dab.paintStroke(&painter, path, QPainter::CompositionMode_Lighten);
    }
    blurMask(mask.image, p);
    *radius = r;
    return mask;
}

// a = min(a, b) where b (inverted when asked) covers a; b is placed at b.pos - a.pos.
void darken(FacePartMask &a, const QImage &b, const QPointF &bPos, bool invert)
{
    if (a.image.isNull() || b.isNull())
        return;
    // Maps b into a's pixels: a at (100, 50) and b at (110, 45) give (10, -5), so row 3 of a meets
    // row 8 of b. Pixels of a outside the overlap keep their value, inverted or not.
    const QPoint offset = (bPos - a.pos).toPoint();
    const QRect area = a.image.rect() & b.rect().translated(offset);
    if (area.isEmpty())
        return;
    // Held in a local so that a converted copy lives as long as the workers read its bytes.
    const QImage src = asGrey(b);
    // bits() first separates a from images sharing its pixels. That is why skinMask can start as a
    // plain copy of faceMask and be cut without changing it.
    uchar *aBits = a.image.bits();
    const uchar *bBits = src.constBits();
    const qsizetype aStride = a.image.bytesPerLine(), bStride = src.bytesPerLine();
    const int top = area.top(), left = area.left(), width = area.width();
    // Exclusive or with 255 inverts a byte, 200 becoming 55; with 0 it changes nothing.
    const uchar flip = invert ? 255 : 0;
    RowWorkers::run(area.height(), RowChunk * 4, [=](int first, int last) {
        for (int y = top + first; y < top + last; ++y) {
            uchar *pa = aBits + y * aStride + left;
            const uchar *pb = bBits + (y - offset.y()) * bStride + (left - offset.x());
            for (int x = 0; x < width; ++x)
                pa[x] = std::min(pa[x], uchar(pb[x] ^ flip));
        }
    });
}

void darken(FacePartMask &a, const FacePartMask &b, bool invert) { darken(a, b.image, b.pos, invert); }

// The photograph under a mask's rectangle (position truncated); black outside the photograph.
QImage photoUnder(const QImage &photo, const FacePartMask &mask)
{
    // copy() returns the requested size even past the photograph's edge, so mask and result can be
    // walked with the same row and column.
    return photo.copy(QRect(int(mask.pos.x()), int(mask.pos.y()), mask.image.width(), mask.image.height()));
}

// Builds a disc around the eye, keeps its lower part and takes the enlarged eye out of it. Points
// 0 and 3 of the outline give the axis, so the polygon needs at least four points. With 20 pixels
// from the centre to point 0, r is 32 and the image is 89 pixels square.
FacePartMask underEyeMask(const QPolygonF &eye, const FacePartMask &enlarged)
{
    const QPointF p0 = eye.at(0), p3 = eye.at(3);
    const QPointF c = (p0 + p3) / 2.0;
    const double l = QLineF(c, p0).length();
    const double r = 1.6 * l, d = 1.4 * r;
    const int n = std::max(1, int(2.8 * r));
    FacePartMask mask{greyImage(n, n, 0), c - QPointF(d, d)};
    // Moves the mask at right angles to the eye's axis by a quarter of the distance between the
    // two points. For a level eye with point 0 on the left, that is straight down.
    mask.pos += QPointF(0.5 * (p0.y() - c.y()), 0.5 * (c.x() - p0.x()));
    const double a = QLineF(c, p0).angle();
    {
        QPainter painter(&mask.image);
        painter.setBrush(Qt::white);
        // The span of 3520 is 220 degrees. For a level eye with point 0 on the left the angle is
        // 180, so the chord runs from 160 through the bottom to 20.
        painter.drawChord(QRectF(0.4 * r, 0.4 * r, 2 * r, 2 * r), int((a - 20.0) * 16.0), 3520);
    }
    QImage cut = greyImage(n, n, 255);
    {
        QPainter painter(&cut);
        painter.setBrush(Qt::black);
        // Blackens the opposite, upper cap of a much wider ellipse with the same centre. In the
        // level case it runs from 10 through the top to 170 degrees.
        painter.drawChord(QRectF(-2.2 * r, 0.4 * r, 7.2 * r, 2 * r), int((a - 10.0) * 16.0) + 3200, 2560);
    }
    darken(mask, enlarged, true);
    blurMask(mask.image, 0.8 * r);
    blurMask(cut, 0.4 * r);
    // Repeated because the blur has spread the mask back into the eye region cleared before it.
    // The cut comes last, with its own smaller blur, and shares the mask's size and position.
    darken(mask, enlarged, true);
    darken(mask, cut, mask.pos, false);
    return mask;
}

// The mask contributes just its rectangle here; its grey levels do not weight the mean.
int meanUnder(const QImage &photo, const FacePartMask &mask)
{
    ContrastPreset contrast;
    contrast.computeMean(mask.image.isNull() ? QImage() : photoUnder(photo, mask));
    return contrast.mean;
}

// The running state of one mask build.
class MaskBuild
{
public:
    // Keeps references, so the face and the photograph must outlive this object.
    MaskBuild(Face &face, const QImage &photo)
        : face(face)
        , photo(photo)
        , size(photo.size())
    {
    }

    // Fractions become photograph pixels: 0.25 of a width of 4000 is 1000. Landmarks are not
    // clamped, so points may fall outside the photograph.
    QPolygonF px(const QPolygonF &fractions) const
    {
        QPolygonF out(fractions.size());
        for (int i = 0; i < fractions.size(); ++i)
            out[i] = QPointF(fractions.at(i).x() * size.width(), fractions.at(i).y() * size.height());
        return out;
    }

    rgb8 sampleFaceColor(const QPolygonF &polygon);

    Face &face;
    const QImage &photo;
    QSizeF size;
    // Belongs to the latest sampleFaceColor call; createMasks reads it after the right cheek.
    int pixelCount = 0;
};

// Returns the mean colour of the photograph inside the polygon. On the way it also overwrites the
// face's two smoothing thresholds, pixelCount and the teeth mask, so the order of calls decides
// which thresholds remain. faceMask must be finished before the first call.
rgb8 MaskBuild::sampleFaceColor(const QPolygonF &polygon)
{
    pixelCount = 0;
    FacePartMask sample = fillPartMask(polygon, 0.0, 0.8);
    // Takes out the eyes, brows, lips and nose underside that were already cut from the face mask.
    darken(sample, face.faceMask, false);
    const QImage under = photoUnder(photo, sample);
    const int width = under.width(), height = under.height();
    std::vector<qint64> histA(256, 0), histB(256, 0);
    qint64 sums[3] = {0, 0, 0};
    qint64 count = 0, countA = 0, countB = 0;
#pragma omp parallel if (qint64(width) * height > ParallelPixels)
    {
        // Each thread counts into its own histograms and merges them once at the end, so the pixel
        // loop needs no locking.
        std::vector<qint64> localA(256, 0), localB(256, 0);
        qint64 s0 = 0, s1 = 0, s2 = 0, n = 0, na = 0, nb = 0;
#pragma omp for schedule(dynamic, 16) nowait
        for (int y = 0; y < height; ++y) {
            const uchar *m = sample.image.constScanLine(y);
            const uchar *p = under.constScanLine(y);
            for (int x = 0; x < width; ++x, p += 3) {
                // Keeps the nearly solid core of the sample, so feathered edges do not tint the
                // mean.
                if (m[x] < 250)
                    continue;
                s0 += p[0];
                s1 += p[1];
                s2 += p[2];
                ++n;
                float fx, fy, fz, l, a, b;
                rgbToXyz(p, fx, fy, fz);
                xyzToLab(fx, fy, fz, l, a, b);
                // Negative values are left out of both the histogram and its count, so the
                // percentile covers the non-negative ones alone.
                if (a >= 0.0f) {
                    ++na;
                    ++localA[std::min(255, int(a))];
                }
                if (b >= 0.0f) {
                    ++nb;
                    ++localB[std::min(255, int(b))];
                }
            }
        }
#pragma omp critical
        {
            sums[0] += s0;
            sums[1] += s1;
            sums[2] += s2;
            count += n;
            countA += na;
            countB += nb;
            for (int i = 0; i < 256; ++i) {
                histA[i] += localA[i];
                histB[i] += localB[i];
            }
        }
    }
    // Finds the first bin at which the running count passes 95 percent: with 200 values, the one
    // that brings it to 191 or more. With no values nothing passes, and out keeps what it held.
    auto percentile = [](const std::vector<qint64> &hist, qint64 total, int &out) {
        qint64 running = 0;
        for (int i = 0; i < 256; ++i) {
            running += hist[i];
            if (double(running) > 0.95 * double(total)) {
                out = i;
                return;
            }
        }
    };
    percentile(histA, countA, face.smoothAThreshold);
    percentile(histB, countB, face.smoothBThreshold);
    pixelCount = int(count);

    // Built from the inner lips whatever polygon was passed, so a repeated call gives the same
    // mask.
    FacePartMask teeth = fillPartMask(px(face.innerLips), 0.1, 1.0);
    const QImage mouth = photoUnder(photo, teeth);
    uchar *teethBits = teeth.image.bits();
    const uchar *mouthBits = mouth.constBits();
    const qsizetype teethStride = teeth.image.bytesPerLine(), mouthStride = mouth.bytesPerLine();
    const int teethWidth = teeth.image.width();
    RowWorkers::run(teeth.image.height(), RowChunk, [=](int first, int last) {
        for (int y = first; y < last; ++y) {
            uchar *m = teethBits + y * teethStride;
            const uchar *p = mouthBits + y * mouthStride;
            for (int x = 0; x < teethWidth; ++x, p += 3) {
                int h, s, l;
                rgbToHsl(p, h, s, l);
                const float v = m[x];
                // The mask value enters twice, which makes soft edges fall off faster: at weight
                // 1, 255 stays 255 but 128 becomes 64.
                m[x] = uchar(int(hueRangeWeight(0, 70, 15, h) * (v / 255.0f) * v));
            }
        }
    });
    blurMask(teeth.image, 0.03 * (teeth.image.width() + teeth.image.height()));
    face.teethMask = teeth;

    // Avoids dividing by zero; middle grey stands for an empty sample.
    if (count == 0)
        return rgb8{127, 127, 127};
    auto mean = [count](qint64 sum) { return uint8_t(std::clamp<qint64>(sum / count, 0, 255)); };
    return rgb8{mean(sums[0]), mean(sums[1]), mean(sums[2])};
}

// Edge strength of the blurred photograph under the face mask, with a contrast curve.
QImage wrinkleDetail(const QImage &under, const TuningValues &tv)
{
    const int width = under.width(), height = under.height();
    QImage detail = greyImage(width, height, 0);
    QImage blurred;
    // The radius grows with the face, so detail is judged at the same relative size: a setting of
    // 4 at width 1000 gives 2 pixels. The closing blur uses twice that radius.
    blur(under, blurred, float(width) * float(tv.wrinklesImageBlurRadius) / 2000.0f);
    // Rows are packed without padding, which lets the edge loop step to the next row by adding the
    // width.
    std::vector<uchar> grey(size_t(width) * size_t(height));
    const uchar *blurredBits = blurred.constBits();
    const qsizetype blurredStride = blurred.bytesPerLine();
    uchar *greyBits = grey.data();
    RowWorkers::run(height, RowChunk * 4, [=](int first, int last) {
        for (int y = first; y < last; ++y) {
            const uchar *p = blurredBits + y * blurredStride;
            uchar *g = greyBits + size_t(y) * size_t(width);
            for (int x = 0; x < width; ++x, p += 3)
                g[x] = uchar((p[0] + p[1] + p[2]) / 3);
        }
    });
    uint8_t table[256];
    const float k = 1.0f + float(tv.wrinklesMaskContrast) / 200.0f;
    const int point = tv.wrinklesMaskContrastPoint;
    // Stretches values about the contrast point: contrast 100 gives a slope of 1.5, so with the
    // point at 128 a value of 148 becomes 158.
    for (int i = 0; i < 256; ++i)
        table[i] = uint8_t(clampByte(int(float(i - point) * k + float(point))));
    const float power = float(tv.wrinklesMaskPower);
#pragma omp parallel for schedule(dynamic, 16) if (qint64(width) * height > ParallelPixels)
    // The outermost rows and columns are skipped because the filter needs neighbours on all sides;
    // they keep the 0 from the fill.
    for (int y = 1; y < height - 1; ++y) {
        const uchar *up = grey.data() + size_t(y - 1) * size_t(width);
        const uchar *mid = up + width;
        const uchar *down = mid + width;
        uchar *out = detail.scanLine(y);
        for (int x = 1; x < width - 1; ++x) {
            // Sobel gradients: a vertical edge from 0 to 50 gives 200 across and 0 down.
            const int gx = (up[x + 1] + 2 * mid[x + 1] + down[x + 1]) - (up[x - 1] + 2 * mid[x - 1] + down[x - 1]);
            const int gy = (down[x - 1] + 2 * down[x] + down[x + 1]) - (up[x - 1] + 2 * up[x] + up[x + 1]);
            const float v = power * std::sqrt(float(gx * gx + gy * gy));
            // The strength is capped before the conversion because it indexes a table of 256
            // entries.
            out[x] = table[v > 255.0f ? 255 : int(v)];
        }
    }
    QImage soft;
    blurGrey(detail, soft, float(width) * float(tv.wrinklesImageBlurRadius) / 1000.0f);
    return soft;
}

} // namespace

// Needs outlines already filled by updateParts; only the landmark count is checked here. The steps
// depend on each other: feature masks are cut from the face mask, the skin and colour samples
// start from that, and the redness and glare masks need the sampled face colour.
void Face::createMasks(const QImage &image)
{
    if (landmarks.size() != LandmarkCount) {
        TLOG_ERROR << "Face::createMasks: expected" << LandmarkCount << "landmarks, got" << landmarks.size();
        return;
    }
    QElapsedTimer timer;
    timer.start();
    // The flag is polled between steps, so a step that has begun runs to its end. An abort also
    // empties the landmarks, which must be set again before another build.
    const std::atomic<bool> &abort = Engine::instance()->faceMaskAbort;
    auto aborted = [&] {
        if (!abort)
            return false;
        clear();
        return true;
    };
    if (aborted())
        return;
    // The pixel loops below step three bytes at a time and depend on this format.
    const QImage photo = image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
    if (photo.isNull()) {
        TLOG_ERROR << "Face::createMasks: no image";
        return;
    }
    // A local copy, so one build works with the same settings throughout.
    const TuningValues tv = TuningValues::current();
    MaskBuild build(*this, photo);
    const QPolygonF rEye = build.px(rightEye), lEye = build.px(leftEye);
    const double eyesBlur = tv.eyesMaskBlur / 100.0, eyesScale = tv.eyesMaskScale / 100.0;

    // Eyes, and the eye areas without them.
    rightEyeAreaMask = fillPartMask(rEye, eyesBlur, eyesScale);
    leftEyeAreaMask = fillPartMask(lEye, eyesBlur, eyesScale);
    rightEyeMask = fillPartMask(rEye, 0.27, 1.0);
    leftEyeMask = fillPartMask(lEye, 0.27, 1.0);
    if (aborted())
        return;
    // Both masks of an eye must exist by now: taking the eye out of its area leaves the
    // surrounding ring.
    darken(rightEyeAreaMask, rightEyeMask, true);
    darken(leftEyeAreaMask, leftEyeMask, true);

    // Brows, both moved down by the left brow's stroke radius.
    double rightRadius = 0.0, leftRadius = 0.0;
    rightBrowMask = strokePartMask(build.px(rightBrow), tv.browsMaskBlur / 100.0, tv.browsMaskSize / 100.0, &rightRadius);
    leftBrowMask = strokePartMask(build.px(leftBrow), tv.browsMaskBlur / 100.0, tv.browsMaskSize / 100.0, &leftRadius);
    // The shift has to come before the brows are cut from the face mask, since darken places them
    // by position.
    rightBrowMask.pos.ry() += 0.65 * leftRadius;
    leftBrowMask.pos.ry() += 0.65 * leftRadius;
    if (aborted())
        return;

    // Face outline: the jaw, closed by its mirror 0.75 of its depth above its end points.
    QPolygonF outline = build.px(jaw);
    {
        const QPointF a = outline.at(0), b = outline.at(16);
        const QPointF ab = b - a;
        const double length = std::hypot(ab.x(), ab.y());
        // With point 0 to the left of point 16 this points down the image, towards the chin.
        // Coinciding ends fall back to straight down.
        const QPointF normal = length > 0.0 ? QPointF(-ab.y(), ab.x()) / length : QPointF(0.0, 1.0);
        // Running backwards continues the outline from point 16 round to point 0 without crossing
        // itself.
        for (int i = 15; i >= 1; --i) {
            const QPointF p = outline.at(i);
            const QPointF ap = p - a;
            const double distance = length > 0.0 ? std::fabs(ab.x() * ap.y() - ab.y() * ap.x()) / length : 0.0;
            // Subtracting 1.75 times the distance crosses the line between the ends: a point 100
            // below it gets a partner 75 above.
            outline.append(p - 1.75 * distance * normal);
        }
    }

    const FacePartMask mouthOpening =
        fillPartMask(build.px(innerLips), tv.inMouthMaskBlur / 100.0, tv.inMouthMaskScale / 100.0);
    lipsMask = fillPartMask(build.px(outerLips), tv.outMouthMaskBlur / 100.0, tv.outMouthMaskScale / 100.0);
    faceMask = fillPartMask(outline, tv.faceMaskBlur / 100.0, tv.faceMaskScale / 100.0);
    if (aborted())
        return;

    QPolygonF underNose = build.px(noseBase);
    // The last point of the bridge closes the nose base into an area.
    underNose.append(build.px(noseBridge).last());
    const FacePartMask underNoseMask =
        fillPartMask(underNose, tv.underNoseMaskBlur / 100.0, tv.underNoseMaskScale / 100.0);
    for (const FacePartMask *part : std::initializer_list<const FacePartMask *>{&lipsMask, &rightBrowMask, &leftBrowMask, &rightEyeAreaMask, &leftEyeAreaMask,
                                     &rightEyeMask, &leftEyeMask, &underNoseMask})
        darken(faceMask, *part, true);
    // Must follow the cuts from the face mask. Opening the lips earlier would leave the inside of
    // the mouth counted as face.
    darken(lipsMask, mouthOpening, true);
    if (aborted())
        return;

    // Under the eyes, kept on the face.
    rightUnderEyeMask = underEyeMask(rEye, fillPartMask(rEye, eyesBlur, eyesScale * 1.3));
    leftUnderEyeMask = underEyeMask(lEye, fillPartMask(lEye, eyesBlur, eyesScale * 1.3));
    // Slightly smaller and with a sharper edge than the face mask, and without the feature cuts,
    // so it trims the under-eye masks at the face's border alone.
    const FacePartMask tightFace = fillPartMask(outline, 0.05, 0.95);
    darken(rightUnderEyeMask, tightFace, false);
    darken(leftUnderEyeMask, tightFace, false);
    if (aborted())
        return;

    // Skin for smoothing: the face without wider eye regions and the mouth surroundings.
    skinMask = faceMask;
    // skinMask was copied before the forehead is softened below, so it keeps the firmer upper
    // edge.
    darken(skinMask, fillPartMask(rEye, eyesBlur, eyesScale * 1.5), true);
    darken(skinMask, fillPartMask(lEye, eyesBlur, eyesScale * 1.5), true);
    darken(skinMask, fillPartMask(build.px(outerLips), eyesBlur, 1.3), true);
    if (aborted())
        return;

    // Softer forehead: the top quarter of the face mask blurred over itself.
    {
        const int w = faceMask.image.width(), h = faceMask.image.height();
        const double radius = std::max(w, h) * tv.faceMaskBlur / 100.0;
        // A height of 401 gives the top 101 rows.
        QImage top = faceMask.image.copy(QRect(0, 0, w, h - int(0.75 * h)));
        if (radius > 0.0 && !top.isNull()) {
            blurMask(top, radius, top);
            // Copied row by row because image rows may be padded; both images have one byte per
            // pixel and the same width.
            for (int y = 0; y < top.height(); ++y)
                std::memcpy(faceMask.image.scanLine(y), top.constScanLine(y), size_t(w));
        }
    }
    if (aborted())
        return;

    // Has the face mask's size, so the weight loop below can read both at the same row and column.
    const QImage underFace = photoUnder(photo, faceMask);
    wrinklesMask = wrinkleDetail(underFace, tv);
    if (aborted())
        return;

    // Colours: the whole face, then the cheeks; the thresholds end as measured on the right cheek.
    const QPolygonF jawPx = build.px(jaw);
    QPolygonF facePolygon;
    for (int i = 0; i < jawPx.size(); ++i)
        if (i < 7 || i > 9)
            facePolygon.append(jawPx.at(i));
    faceColor = build.sampleFaceColor(facePolygon);
    if (aborted())
        return;
    // Two points on the face's middle line, level with the jaw ends and with points 3 and 13; the
    // cheek polygons share this edge.
    const QPointF m = (jawPx.at(0) + jawPx.at(16)) / 2.0, k = (jawPx.at(3) + jawPx.at(13)) / 2.0;
    leftCheekColor = build.sampleFaceColor(QPolygonF({m, k, jawPx.at(13), jawPx.at(14), jawPx.at(15), jawPx.at(16)}));
    if (aborted())
        return;
    rightCheekColor = build.sampleFaceColor(QPolygonF({m, jawPx.at(0), jawPx.at(1), jawPx.at(2), jawPx.at(3), k}));
    if (aborted())
        return;
    // Without a single right cheek pixel, the redness, glare and shadow masks and the means below
    // keep their earlier values.
    if (build.pixelCount == 0)
        return;

    // Redness, glare and shadow weights of every face pixel.
    {
        uint8_t rgb[3] = {faceColor.r, faceColor.g, faceColor.b};
        int hf, sf, lf;
        rgbToHsl(rgb, hf, sf, lf);
        const int hue = hf - 20;
        const int light = lf + 40 >= 256 ? 255 : lf + 40;
        const int window = tv.faceMaskH;
        const float span = float(tv.faceMaskL);
        rednessMask = faceMask;
        glareMask = faceMask;
        shadowMask = faceMask;
        // The three copies still share the face mask's pixels. Separating them here keeps
        // scanLine() from doing so inside the parallel loop.
        rednessMask.image.detach();
        glareMask.image.detach();
        shadowMask.image.detach();
        const int width = faceMask.image.width(), height = faceMask.image.height();
#pragma omp parallel for schedule(dynamic, 16) if (qint64(width) * height > ParallelPixels)
        for (int y = 0; y < height; ++y) {
            const uchar *f = faceMask.image.constScanLine(y);
            const uchar *p = underFace.constScanLine(y);
            uchar *red = rednessMask.image.scanLine(y);
            uchar *glare = glareMask.image.scanLine(y);
            uchar *shadow = shadowMask.image.scanLine(y);
            for (int x = 0; x < width; ++x, p += 3) {
                // Outside the face the copies already hold 0.
                if (f[x] == 0)
                    continue;
                int h, s, l;
                rgbToHsl(p, h, s, l);
                // Replaces the mask value by the pixel's lightness, capped at 127; the blur after
                // the loop softens the resulting edge.
                shadow[x] = uchar(std::min(l, 127));
                // The hue window is centred on the pixel and the shifted face hue is tested
                // against it; the minimum keeps the face mask's soft edge.
                red[x] = std::min<uchar>(red[x], uchar(int(255.0f * hueRangeWeight(h - window, h + window, 30, hue))));
                // Glare fades out over span below the light level. With light 200 and span 50,
                // lightness 175 allows up to 127, 140 gives 0, and 210 keeps the mask value.
                const float t = float(light - l) / span;
                if (1.0f - t < 0.0f)
                    glare[x] = 0;
                else if (1.0f - t <= 1.0f)
                    glare[x] = std::min<uchar>(glare[x], uchar(int(255.0f * (1.0f - t))));
            }
        }
        blurMask(shadowMask.image, 0.1 * shadowMask.image.width());
    }
    if (aborted())
        return;

    measureColorBalance(underFace, skinColorBalance);
    // Comes after the abort checks, so an aborted build leaves the earlier means in place.
    eyesMean = (meanUnder(photo, rightEyeAreaMask) + meanUnder(photo, leftEyeAreaMask)) / 2;
    browsMean = (meanUnder(photo, rightBrowMask) + meanUnder(photo, leftBrowMask)) / 2;
    lipsMean = meanUnder(photo, lipsMask);
    TLOG_TIMING << "Face::createMasks" << timer.elapsed() << " ms";
}
