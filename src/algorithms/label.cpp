/*
 * Draws the text labels and stickers of an edit state and runs the canvas tool that selects,
 * moves, resizes, turns, adds and deletes them. draw works in stages: it refreshes the sticker
 * cache, lays everything out on the calling thread, has row workers turn text into coverage
 * planes, then paints stickers below text. The tool edits the current document's list through the
 * index m_selected, and a press saves the start values from which each move is worked out. draw
 * and anchorOf place labels by the same arithmetic, so a change to one needs the same change in
 * the other.
 */
#include "algorithms/label.h"
#include "imagefiles/openlimits.h"

#include "algorithms/blur.h"
#include "core/logging.h"
#include "core/threadpool.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/decor/labelwidget.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "platform/apppaths.h"
#include "platform/screenscale.h"
#include "presets/preset.h"
#include "presets/records/decorstack.h"
#include "render/gl/glwidget.h"
#include "services/usagetracker.h"
#include "tools/spotremoval.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QVector2D>
#include <QWidget>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Guards g_extraRoots, so replacing the list can't collide with resolveSticker copying it on
// another thread.
QMutex g_rootsMutex;
QStringList g_extraRoots;

// canonical must already have its links and dots resolved. The added slash keeps siblings out: a
// root /data/stickers doesn't admit /data/stickers2/a.png. A root that doesn't exist has an empty
// canonical path; without the isEmpty test it would match any absolute path.
bool insideRoot(const QString &canonical, const QString &root)
{
    const QString r = QFileInfo(root).canonicalFilePath();
    return !r.isEmpty() && canonical.startsWith(r + QLatin1Char('/'));
}
}

Label::Label(QObject *parent)
    : QObject(parent)
{
}

Label::~Label() = default;

// Created on first use by the canvas tool; draw never needs it.
FrameHandles &Label::frame()
{
    if (!m_frame)
        m_frame = std::make_unique<FrameHandles>();
    return *m_frame;
}

// ---- sticker files ----

void Label::setExtraStickerRoots(const QStringList &roots)
{
    QMutexLocker lock(&g_rootsMutex);
    g_extraRoots = roots;
}

// Returns the canonical path of a file inside one of the sticker folders, or an empty string when
// the path is empty, missing, not a file, larger than MaxStickerBytes or outside the folders. The
// path that was checked is the one returned, so callers should open the result and not their own
// argument.
QString Label::resolveSticker(const QString &path)
{
    if (path.isEmpty())
        return QString();
    // Relative paths (the shipped catalogue's) name files under the data root.
    const QFileInfo info(QDir::isAbsolutePath(path) ? path : QDir(AppPaths::dataRoot()).filePath(path));
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isFile() || QFileInfo(canonical).size() > MaxStickerBytes)
        return QString();
    QStringList roots{QDir(AppPaths::dataRoot()).filePath(QStringLiteral("stickers")),
                      QDir(AppPaths::userDataPath()).filePath(QStringLiteral("Stickers"))};
    {
        // Held only for the copy; the folder checks below touch the file system and run without
        // the lock.
        QMutexLocker lock(&g_rootsMutex);
        roots += g_extraRoots;
    }
    for (const QString &root : qAsConst(roots))
        if (insideRoot(canonical, root))
            return canonical;
    return QString();
}

QImage Label::loadSticker(const QString &path)
{
    const QString file = resolveSticker(path);
    if (file.isEmpty())
        return QImage();
    // The checks of an opened photo: listed formats by signature, declared and decoded size.
    const QImage image = OpenLimits::readChecked(file);
    // Widened before multiplying, since 70000 x 70000 pixels would overflow a 32-bit int.
    if (!image.isNull() && qint64(image.width()) * image.height() > MaxStickerPixels)
        return QImage();
    return image;
}

// Rebuilds the cache to hold just the stickers this preset uses. Pictures still wanted are carried
// over from the old map, new ones are read, and the rest are dropped with old. A file that can't
// be read is logged and not cached, so the next call tries it again.
void Label::updateStickers(const Preset &preset)
{
    QMap<QString, QImage> old;
    old.swap(stickers);
    for (const LabelPreset &label : qAsConst(preset.labelPresets)) {
        if (label.sticker.isEmpty())
            continue;
        if (stickers.contains(label.sticker))
            continue; // read once a refresh, however many labels use it
        const auto cached = old.constFind(label.sticker);
        if (cached != old.constEnd()) {
            stickers.insert(label.sticker, cached.value());
            continue;
        }
        // Counts attempts to read a file, failed ones included.
        ++m_reads;
        const QImage image = loadSticker(label.sticker);
        if (image.isNull())
            TLOG_ERROR << label.sticker << "not found";
        else
            stickers.insert(label.sticker, image);
    }
}

// ---- measuring ----

QRectF Label::textBox(const QString &text, const QFont &font, int flags, QPainter &painter)
{
    // In a rectangle this large the word wrap flag has nothing to wrap, so lines break only at
    // newlines. The font stays set on the caller's painter.
    painter.setFont(font);
    const QRectF r = painter.boundingRect(QRectF(0, 0, 9999999, 9999999), flags, text);
    // Right or centre alignment puts the measured box far out in the huge rectangle, so only its
    // size is kept.
    return QRectF(0, 0, r.width(), r.height());
}

int Label::alignFlags(const LabelPreset &label)
{
    // The tests are independent and their flags add up; only center sets a vertical alignment as
    // well.
    int flags = Qt::TextWordWrap;
    if (label.left)
        flags |= Qt::AlignLeft;
    if (label.right)
        flags |= Qt::AlignRight;
    if (label.center)
        flags |= Qt::AlignHCenter | Qt::AlignVCenter;
    return flags;
}

QFont Label::labelFont(const LabelPreset &label, int pixelSize)
{
    QFont font(label.font, -1, -1, false);
    // Sizes in pixels don't depend on the device's resolution. Qt refuses a pixel size below 1,
    // hence the lower bound.
    font.setPixelSize(std::max(1, pixelSize));
    label.applyFontStyle(font);
    return font;
}

// ---- painting ----

namespace {

// One decoration in painter coordinates, drawn in list order: a sticker under a
// transform, or a finished text layer at a position.
struct Decor {
    // For text this stays null until a worker fills it, and for good when the text is blended
    // straight into the target.
    QImage image;
    QTransform transform; // sticker: image pixels to painter coordinates
    QPoint at;            // text layer: its top-left
    QRect bounds;         // painter coordinates covered
    double opacity = 1.0;
    bool sticker = false;
    int job = -1;         // text: its slot in the job list
};

// A text label laid out: its line paths in the label's own frame and what the
// rasteriser needs to turn them into a layer.
struct TextJob {
    QVector<QPainterPath> lines;
    QTransform toWork;   // label frame to work-image pixels
    QRect work;          // rasterised: the layer plus what can reach into it
    QRect layer;         // kept
    float outline = 0;   // half the outline width; 0: none
    float blur = 0;      // shadow softness radius
    QPoint shadowShift;  // shadow offset in layer pixels
    float shadowAlpha = 0;
    rgb8 color, outlineColor, shadowColor;
    double opacity = 1.0;
};

// The coverage planes of a laid-out label, in work pixels: fill, the outline (the fill
// grown by its half width, as a round pen on the glyph edges) and the shadow (both
// together, shifted and blurred). Outline and shadow are null when the label has none.
struct TextPlanes {
    QImage fill, outline, shadow;
};

// Works on one job only, so several can run side by side. planes is assigned at the very end:
// after a failed allocation it stays empty, which later stages take as nothing to draw.
bool rasterPlanes(const TextJob &job, TextPlanes &planes)
{
    const QSize ws = job.work.size();
    QImage fill(ws, QImage::Format_Alpha8);
    if (fill.isNull())
        return false;
    // A new QImage has undefined content, and the glyph fill below writes only the pixels it
    // covers.
    fill.fill(0);
    {
        QPainter p(&fill);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(job.toWork);
        for (QPainterPath path : job.lines) {
            // Keeps overlapping glyph contours solid; the default odd-even rule would cut holes
            // where they cross.
            path.setFillRule(Qt::WindingFill);
            p.fillPath(path, QColor(0, 0, 0, 255));
        }
    }

    // A covered pixel's edge lies about half a pixel minus its coverage away, an
    // uncovered one's its distance to the nearest covered pixel less a half.
    QImage outline;
    if (job.outline > 0) {
        // Wraps the fill plane without copying. The row step is passed because QImage pads its
        // rows, and fill must outlive this matrix.
        const cv::Mat coverage(ws.height(), ws.width(), CV_8UC1, fill.bits(), size_t(fill.bytesPerLine()));
        cv::Mat distance;
        // OpenCV measures to the nearest zero pixel, so the comparison inverts the plane: covered
        // pixels become 0.
        cv::distanceTransform(coverage == 0, distance, cv::DIST_L2, cv::DIST_MASK_PRECISE, CV_32F);
        outline = QImage(ws, QImage::Format_Grayscale8);
        if (outline.isNull())
            return false;
        const float r1 = job.outline + 1.0f;
        for (int y = 0; y < ws.height(); ++y) {
            const uchar *f = fill.constScanLine(y);
            const float *d = distance.ptr<float>(y);
            uchar *out = outline.scanLine(y);
            for (int x = 0; x < ws.width(); ++x) {
                // With job.outline 1.5, r1 is 2.5: an uncovered pixel 2 away gets 0.5, stored as
                // 128, and one 3 away gets 0. This gives the outline's outer edge a soft step of
                // about one pixel.
                const float reach = f[x] ? job.outline + f[x] * (1.0f / 255.0f) : r1 - d[x];
                out[x] = uchar(std::clamp(reach, 0.0f, 1.0f) * 255.0f + 0.5f);
            }
        }
    }

    QImage shadow;
    if (job.shadowAlpha > 0) {
        QImage both(ws, QImage::Format_Grayscale8);
        if (both.isNull())
            return false;
        both.fill(0);
        const int dx = job.shadowShift.x();
        const int dy = job.shadowShift.y();
        // Columns whose source x - dx lies inside the plane. With width 100, a dx of 5 fills 5..99
        // from 0..94 and a dx of -5 fills 0..94 from 5..99. A shift wider than the plane leaves x0
        // >= x1, and the loop doesn't run.
        const int x0 = std::max(0, dx);
        const int x1 = std::min(ws.width(), ws.width() + dx);
        for (int y = std::max(0, dy); y < std::min(ws.height(), ws.height() + dy) && x0 < x1; ++y) {
            // Offset by -dx so that f[x] reads source column x - dx.
            const uchar *f = fill.constScanLine(y - dy) - dx;
            // Without an outline o is f itself, and the maximum below is just the fill.
            const uchar *o = outline.isNull() ? f : outline.constScanLine(y - dy) - dx;
            uchar *out = both.scanLine(y);
            for (int x = x0; x < x1; ++x)
                out[x] = std::max(f[x], o[x]);
        }
        if (job.blur > 0)
            blurGrey(both, shadow, job.blur);
        else
            shadow = both;
    }
    planes.fill = fill;
    planes.outline = outline;
    planes.shadow = shadow;
    return true;
}

// Walks the label's pixels in rows [y0, y1) and columns [x0, x1) of its layer
// (layer coordinates), handing each covered one to put(x, y, r, g, b, a): fill
// over outline, both over the shadow, premultiplied, 0..255.
template <class Put>
void composeText(const TextJob &job, const TextPlanes &planes, int y0, int y1, int x0, int x1, Put put)
{
    // Turns layer coordinates into plane coordinates. layoutText keeps the layer inside the work
    // area, so the offset is never negative and the plane pointers stay in range.
    const QPoint o = job.layer.topLeft() - job.work.topLeft();
    const float ct[3] = {float(job.color.r), float(job.color.g), float(job.color.b)};
    const float co[3] = {float(job.outlineColor.r), float(job.outlineColor.g), float(job.outlineColor.b)};
    const float cs[3] = {float(job.shadowColor.r), float(job.shadowColor.g), float(job.shadowColor.b)};
    const float k = 1.0f / 255.0f;
    const float sk = job.shadowAlpha * k;
    for (int y = y0; y < y1; ++y) {
        const int wy = y + o.y();
        const uchar *f8 = planes.fill.constScanLine(wy) + o.x();
        const uchar *l8 = planes.outline.isNull() ? nullptr : planes.outline.constScanLine(wy) + o.x();
        const uchar *s8 = planes.shadow.isNull() ? nullptr : planes.shadow.constScanLine(wy) + o.x();
        for (int x = x0; x < x1; ++x) {
            const uchar fb = f8[x];
            const uchar lb = l8 ? l8[x] : 0;
            const uchar sb = s8 ? s8[x] : 0;
            // Blank pixels are not handed out, so textLayer must clear its image first, and
            // blendText leaves the target untouched there.
            if ((fb | lb | sb) == 0)
                continue;
            const float f = fb * k;
            // Each part gets only what the parts above leave free. At a glyph edge with fill 0.5
            // over full outline, l is 0.5 and a2 is 1, so no shadow shows through.
            const float l = lb * k * (1 - f);
            const float a2 = f + l;
            const float under = sb * sk * (1 - a2);
            put(x, y, ct[0] * f + co[0] * l + cs[0] * under, ct[1] * f + co[1] * l + cs[1] * under,
                ct[2] * f + co[2] * l + cs[2] * under, 255 * (a2 + under));
        }
    }
}

// The label as a premultiplied layer image, for painting through a QPainter.
QImage textLayer(const TextJob &job, const TextPlanes &planes)
{
    QImage layer(job.layer.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return layer;
    layer.fill(0);
    composeText(job, planes, 0, layer.height(), 0, layer.width(),
                [&](int x, int y, float r, float g, float b, float a) {
                    // The colours arrive premultiplied, as the format stores them, and qRgba only
                    // packs the bytes. Adding 0.5 rounds to nearest.
                    reinterpret_cast<QRgb *>(layer.scanLine(y))[x] =
                        qRgba(int(r + 0.5f), int(g + 0.5f), int(b + 0.5f), int(a + 0.5f));
                });
    return layer;
}

// Blends the label straight into the pixels of an RGB888, RGB32 or ARGB32_Premultiplied
// image (row y at bits + y * stride) whose pixels are layer units, within clip.
void blendText(const TextJob &job, const TextPlanes &planes, double opacity, uchar *bits, qsizetype stride,
               QImage::Format format, const QRect &clip)
{
    const QRect area = job.layer & clip;
    if (area.isEmpty())
        return;
    const QPoint at = job.layer.topLeft();
    const float op = float(opacity);
    const int bpp = format == QImage::Format_RGB888 ? 3 : 4;
    // QRect's bottom and right are inclusive while composeText takes half-open ranges, hence the +
    // 1. Subtracting at turns painter coordinates into layer coordinates.
    composeText(job, planes, area.top() - at.y(), area.bottom() + 1 - at.y(), area.left() - at.x(),
                area.right() + 1 - at.x(), [&](int x, int y, float r, float g, float b, float a) {
                    uchar *d = bits + (y + at.y()) * stride + (x + at.x()) * bpp;
                    // Source-over blending: r, g and b already contain their alpha and are scaled
                    // by op only. Full white text at op 0.5 over a byte of 100 gives 127.5 + 50,
                    // rounded to 178.
                    const float keep = 1.0f - a * op * (1.0f / 255.0f);
                    if (bpp == 3) {
                        d[0] = uchar(r * op + d[0] * keep + 0.5f);
                        d[1] = uchar(g * op + d[1] * keep + 0.5f);
                        d[2] = uchar(b * op + d[2] * keep + 0.5f);
                        return;
                    }
                    QRgb &p = *reinterpret_cast<QRgb *>(d);
                    // RGB32 expects its fourth byte to stay 255; the premultiplied format
                    // accumulates coverage instead.
                    const int na = format == QImage::Format_RGB32 ? 255 : int(a * op + qAlpha(p) * keep + 0.5f);
                    p = qRgba(int(r * op + qRed(p) * keep + 0.5f), int(g * op + qGreen(p) * keep + 0.5f),
                              int(b * op + qBlue(p) * keep + 0.5f), na);
                });
}

// Lays out a text label at anchor (painter coordinates before the 1 / screen scale):
// fonts and glyph paths are made here, on the calling thread. False when nothing shows.
bool layoutText(const LabelPreset &src, const QPointF &anchor, float s, float maxSize, const QRect &window,
                TextJob &job)
{
    // Limits are applied to a copy, so the preset keeps the values it was given.
    LabelPreset label = src;
    label.outline = std::clamp(label.outline, 0, 100);
    label.shadowOpacity = std::clamp(label.shadowOpacity, 0, 100);
    label.shadowSoftness = std::clamp(label.shadowSoftness, 0, 100);
    label.shadowShift = std::clamp(label.shadowShift, 0, 100);
    // std::clamp would let NaN through, so a size that isn't finite becomes 1 first.
    const float size = std::isfinite(label.size) ? std::clamp(label.size, 1.0f, maxSize) : 1.0f;
    // labelRect and drawOverlay round the pixel size up in the same way; the frame fits the text
    // only while all three agree.
    const int ps = int(std::ceil(size * s));
    if (ps <= 0)
        return false;

    // Measuring needs a painter on some device; nothing is drawn on this pixel.
    QImage probe(1, 1, QImage::Format_ARGB32);
    QPainter measure(&probe);
    const QFont font = Label::labelFont(label, ps);
    const int flags = Label::alignFlags(label);
    const QRectF block = Label::textBox(label.text, font, flags, measure);
    const double W = block.width();
    const double H = block.height();
    const int rW = qRound(W);
    const int rH = qRound(H);
    // The anchor is the origin of the label's frame, so the block is centred on 0, 0 and later
    // turns about its middle.
    const int left = qRound(-W / 2.0);
    const int top = qRound(-H / 2.0);

    // Lines, relative to the anchor in the rotated frame.
    const QStringList lines = label.text.split(QLatin1Char('\n'));
    const QFontMetricsF metrics(font);
    QVector<QPointF> at(lines.size());
    QVector<double> widths(lines.size());
    QVector<double> heights(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF r = Label::textBox(lines[i], font, flags, measure);
        widths[i] = r.width();
        heights[i] = r.height();
        // y is the top of a line. The first starts one descent above the block because its height
        // is added later to reach the baseline, which then lies about one ascent below top.
        at[i] = i == 0 ? QPointF(left, top - metrics.descent()) : QPointF(at[i - 1].x(), at[i - 1].y() + metrics.lineSpacing());
    }
    measure.end();
    if ((label.center || label.right) && !lines.isEmpty()) {
        float R = float(at[0].x());
        for (int i = 0; i < lines.size(); ++i)
            R = std::max(R, float(at[i].x() + widths[i]));
        if (label.center) {
            const double m = (R + at[0].x()) * 0.5;
            for (int i = 0; i < lines.size(); ++i)
                at[i].setX(m - widths[i] * 0.5);
        }
        if (label.right)
            for (int i = 0; i < lines.size(); ++i)
                at[i].setX(R - widths[i]);
    }

    // The outline is a percentage of half the font size: 40 pixels at 100 give ow = 20, of which
    // job.outline gets 10, the growth on each side of the glyph edge.
    const float ow = float(ps * 0.005 * label.outline);
    const float b = float(ps * float(label.shadowSoftness * 0.005));
    // Room around the text for outline and softness, plus one pixel for antialiasing.
    const float M = b + ow + 1.0f;
    // Angle 0 throws the shadow upwards, and a shift of 100 is one font size: 40 pixels at shift
    // 50 give 20. The vector is in painter coordinates, so turning the label doesn't turn the
    // direction of its shadow.
    const QPointF shift = label.shadowOpacity != 0
        ? QTransform().rotate(label.shadowAngle).map(QPointF(0, -(label.shadowShift * ps) * 0.01))
        : QPointF();

    // The layer covers the label's turned box (and its shadow) within the painter's window.
    QRectF local(left - M - 2, top - M - 2 - metrics.descent(), rW + 2 * M + 4, rH + 2 * M + 4 + metrics.descent());
    // Lines are measured one by one and can reach past the block's box, so their boxes are added.
    for (int i = 0; i < lines.size(); ++i)
        local |= QRectF(at[i].x() - ow - 2, at[i].y() - ow - 2, widths[i] + 2 * ow + 4, heights[i] + 2 * ow + 4);
    QTransform place;
    place.translate(anchor.x(), anchor.y());
    place.rotate(label.angle);
    // toAlignedRect rounds outwards, which keeps partly covered border pixels.
    QRect whole = place.mapRect(local).toAlignedRect();
    if (label.shadowOpacity != 0)
        whole |= whole.translated(shift.toPoint());
    job.layer = whole & window;
    if (job.layer.isEmpty())
        return false;
    // Glyphs outside the window still cast their outline and shadow into it.
    const int reach = int(std::ceil(ow / 2 + std::abs(shift.x()) + std::abs(shift.y()) + b)) + 3;
    // Cut to whole, as nothing of the label lies beyond it. The layer is part of whole too, so it
    // stays inside the work area.
    job.work = job.layer.adjusted(-reach, -reach, reach, reach) & whole;

    job.lines.clear();
    for (int i = 0; i < lines.size(); ++i) {
        QPainterPath path;
        // addText takes the baseline, hence the height added to the line's top. The finished paths
        // let the workers fill glyphs without touching fonts.
        path.addText(at[i].x(), at[i].y() + heights[i], font, lines[i]);
        job.lines.append(path);
    }
    // Qt applies the left factor first: the label is turned and placed, then moved so that the
    // work area's corner becomes pixel 0, 0.
    job.toWork = place * QTransform::fromTranslate(-job.work.left(), -job.work.top());
    job.outline = label.outline != 0 ? ow / 2 : 0;
    job.blur = b;
    job.shadowShift = shift.toPoint();
    job.shadowAlpha = float(label.shadowOpacity * 0.01);
    job.color = label.color;
    job.outlineColor = label.outlineColor;
    job.shadowColor = label.shadowColor;
    job.opacity = label.opacity * 0.01;
    return true;
}

// A sticker at anchor (painter coordinates before the 1 / screen scale); a larger
// picture is resampled to the drawn size first.
bool layoutSticker(const QImage &picture, const LabelPreset &label, const QPointF &anchor, float s, Decor &decor)
{
    const float w = s * float(label.stickerSize.x());
    const float h = s * float(label.stickerSize.y());
    QTransform t;
    t.translate(anchor.x(), anchor.y());
    t.rotate(label.stickerAngle);
    QImage image = picture;
    // One side larger than the drawn size is enough to resample the whole picture, and the
    // transform then only turns and moves it. Otherwise the pixels stay and the transform enlarges
    // them. picture must not be null, as its sides are divisors in that case.
    if (image.width() > w || image.height() > h) {
        const int sw = qRound(w);
        const int sh = qRound(h);
        if (sw <= 0 || sh <= 0)
            return false;
        image = image.scaled(sw, sh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        t.scale(w / image.width(), h / image.height());
    }
    // With the first translate this makes scaling and turning pivot on the anchor. A 100 x 50
    // picture drawn at 200 x 100 around 300, 200 has its corner at 250, 175, and the doubling
    // moves that to 200, 150.
    t.translate(-anchor.x(), -anchor.y());
    const QPointF corner = anchor - QPointF(image.width(), image.height()) / 2.0;
    decor.transform = QTransform::fromTranslate(corner.x(), corner.y()) * t;
    decor.image = image;
    // The two spare pixels cover soft edges, so the row test in draw doesn't drop a band that an
    // edge just touches.
    decor.bounds = decor.transform.mapRect(QRectF(image.rect())).toAlignedRect().adjusted(-2, -2, 2, 2);
    decor.opacity = label.stickerOpacity / 100.0;
    decor.sticker = true;
    return true;
}

// A sticker turned into its finished pixels within window, for a painter on another
// device (the GPU view) to show what the image painter makes.
void rasteriseSticker(Decor &decor, const QRect &window)
{
    const QRect area = decor.bounds & window;
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    // A null image is how paintDecor knows to skip the decoration, whether it lies outside the
    // window or couldn't be allocated.
    if (area.isEmpty() || layer.isNull()) {
        decor.image = QImage();
        return;
    }
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(-area.left(), -area.top());
    // true combines with the translation just set; replacing it would lose the offset to the
    // layer's corner.
    p.setTransform(decor.transform, true);
    p.drawImage(QPointF(0, 0), decor.image);
    p.end();
    decor.image = layer;
    decor.at = area.topLeft();
    // From here on it is painted like a text layer, at at and without a transform. Its opacity is
    // not in the pixels yet; paintDecor still applies it.
    decor.sticker = false;
}

void paintDecor(QPainter &painter, const Decor &decor)
{
    if (decor.image.isNull())
        return;
    // Replaces the opacity of the decoration before it. It is not put back here; the save and
    // restore in paintAll do that.
    painter.setOpacity(decor.opacity);
    if (decor.sticker) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(decor.transform, true);
        painter.drawImage(QPointF(0, 0), decor.image);
        painter.restore();
    } else {
        painter.drawImage(decor.at, decor.image);
    }
}
}

// Draws the labels named by indices, or all of them when it is null. The painter may arrive active
// or not. It is ended during the work and begun again at the end, so it comes back active but with
// fresh settings: the caller's pen, clip, font and transform are gone. A null preset returns at
// once, and an empty list leaves an active painter untouched.
void Label::draw(QPainter &painter, const Preset *preset, const QTransform &transform, const QPointF &offset,
                 const QRectF &clip, bool toDisplay, const QVector<int> *indices)
{
    if (!preset)
        return;
    updateStickers(*preset);
    const QPointF origin = transform.map(QPointF(0, 0));
    // Only a positive origin is taken off again: an origin of 40, -10 gives d = 40, 0.
    const QPointF d(std::max(0.0, origin.x()), std::max(0.0, origin.y()));
    // Read before painter.end() below, after which the painter has no device.
    QPaintDevice *device = painter.device();
    if (preset->labelPresets.isEmpty()) {
        if (!painter.isActive() && device)
            painter.begin(device);
        return;
    }
    if (!device)
        return;
    if (!painter.isActive())
        painter.begin(device);
    const QRect deviceWindow = painter.window();
    painter.end();
    // m11 is the scale only for a transform that neither turns nor shears.
    const double s = transform.m11();
    // Positions farther out than ten image sizes are not drawn; fonts stay within
    // four times the longer image side.
    const QSize image = preset->mainImg.size();
    const double maxSide = std::max(image.width(), image.height());
    const float maxSize = maxSide > 0 ? float(4.0 * maxSide) : 1.0e5f;
    // Comparisons with NaN are false, so values that aren't finite need their own test. Without a
    // main image that test is the only one.
    const auto outside = [&](const QPointF &p) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return true;
        return !image.isEmpty()
            && (std::abs(p.x()) > 10.0 * image.width() || std::abs(p.y()) > 10.0 * image.height());
    };
    // Bounds the size layoutSticker may resample to, and so the memory it asks for.
    const auto oversized = [&](const QPointF &size) {
        if (!std::isfinite(size.x()) || !std::isfinite(size.y()))
            return true;
        return !image.isEmpty() && (size.x() > 10.0 * image.width() || size.y() > 10.0 * image.height());
    };
    // A clip without area means no clip, not an empty drawing.
    const QRectF usedClip = clip.width() > 0 && clip.height() > 0 ? clip : QRectF();
    const float screen = toDisplay ? screenScaleFactor() : 1.0f;
    // Layouts are made in layer units, screen times finer than the painter's: at factor 2 a window
    // of 100 x 80 is laid out as 200 x 160. paintAll scales back by 1 / screen, so the result
    // keeps the display's full resolution.
    const QRect window(deviceWindow.topLeft() * screen, deviceWindow.size() * screen);

    // Pointers into the preset's list, which must not change during the layouts. With indices
    // their order is kept, a repeated index is drawn twice and one outside the list is skipped.
    QVector<const LabelPreset *> drawn;
    if (indices) {
        for (int i : *indices)
            if (i >= 0 && i < preset->labelPresets.size())
                drawn.append(&preset->labelPresets.at(i));
    } else {
        for (const LabelPreset &label : preset->labelPresets)
            drawn.append(&label);
    }

    // Stickers first, then text; layouts here, text rasterised on the row workers.
    std::vector<Decor> decors;
    std::vector<TextJob> jobs;
    for (const LabelPreset *entry : qAsConst(drawn)) {
        const LabelPreset &label = *entry;
        if (label.sticker.isEmpty() || outside(label.stickerPos) || oversized(label.stickerSize))
            continue;
        const auto found = stickers.constFind(label.sticker);
        if (found == stickers.constEnd() || found.value().isNull()) {
            TLOG_ERROR << "stickers not contain" << label.sticker;
            continue;
        }
        Decor decor;
        if (layoutSticker(found.value(), label, transform.map(label.stickerPos) - d + offset, float(s), decor))
            decors.push_back(std::move(decor));
    }
    for (const LabelPreset *entry : qAsConst(drawn)) {
        const LabelPreset &label = *entry;
        if (!label.sticker.isEmpty() || outside(label.pos))
            continue;
        TextJob job;
        if (!layoutText(label, transform.map(label.pos) - d + offset, float(s), maxSize, window, job))
            continue;
        Decor decor;
        decor.at = job.layer.topLeft();
        decor.bounds = job.layer;
        decor.opacity = job.opacity;
        // Taken before the push below, so it is the slot this job is about to get. planes uses the
        // same index.
        decor.job = int(jobs.size());
        decors.push_back(std::move(decor));
        jobs.push_back(std::move(job));
    }

    // On an image, bands of rows are painted side by side, each through its own view of
    // the rows; text in layer units of a plain format is blended straight into them.
    auto *target = device->devType() == QInternal::Image ? static_cast<QImage *>(device) : nullptr;
    // The band code counts rows in image pixels, so an image with another pixel ratio goes through
    // the single painter instead.
    if (target && !qFuzzyCompare(target->devicePixelRatioF(), 1.0))
        target = nullptr;
    const QImage::Format format = target ? target->format() : QImage::Format_Invalid;
    // Blending straight into the pixels needs layer units equal to image pixels and a format
    // blendText can write.
    const bool direct = target && qFuzzyCompare(screen, 1.0f)
        && (format == QImage::Format_RGB888 || format == QImage::Format_RGB32
            || format == QImage::Format_ARGB32_Premultiplied);

    // Sized in advance, so each worker writes its own slot and the vector never reallocates under
    // them.
    std::vector<TextPlanes> planes(jobs.size());
    RowWorkers::run(int(jobs.size()), 1, [&](int first, int last) {
        for (int i = first; i < last; ++i) {
            if (!rasterPlanes(jobs[size_t(i)], planes[size_t(i)]))
                continue;
            if (direct)
                continue;
            // One decoration carries each job number, so no two workers write the same image.
            for (Decor &decor : decors)
                if (decor.job == i)
                    decor.image = textLayer(jobs[size_t(i)], planes[size_t(i)]);
            // The layer now holds the result, so the planes' memory is released early.
            planes[size_t(i)] = TextPlanes();
        }
    });

    const auto paintAll = [&](QPainter &p, const QRect &rows, bool stickersOnly) {
        p.save();
        // The clip is in painter units and has to be set before the scale to layer units.
        if (!usedClip.isEmpty())
            p.setClipRect(usedClip, Qt::IntersectClip);
        if (toDisplay)
            p.scale(1.0 / screen, 1.0 / screen);
        for (const Decor &decor : decors)
            if ((rows.isNull() || decor.bounds.intersects(rows)) && (decor.sticker || !stickersOnly))
                paintDecor(p, decor);
        p.restore();
    };
    // Other devices are painted by the one painter, in list order, so stickers are turned into
    // finished layers first.
    if (!target) {
        for (Decor &decor : decors)
            if (decor.sticker)
                rasteriseSticker(decor, window);
        painter.begin(device);
        paintAll(painter, QRect(), false);
        return;
    }
    // bits() detaches an image that shares its data. That has to happen once here, before the
    // workers use the raw pointer, and after painter.end().
    uchar *bits = target->bits();
    const qsizetype stride = target->bytesPerLine();
    const QRect clipRect = usedClip.isEmpty() ? target->rect() : usedClip.toAlignedRect() & target->rect();
    const int bandRows = 64;
    // Rounded up: 130 rows make three bands, the last with 2 rows.
    const int bands = (target->height() + bandRows - 1) / bandRows;
    RowWorkers::run(bands, 1, [&](int first, int last) {
        for (int band = first; band < last; ++band) {
            const int y0 = band * bandRows;
            const int h = std::min(bandRows, target->height() - y0);
            // The band's rows in layer units.
            const QRect rows(window.left() - 2, int(std::floor(y0 * screen)) - 2, window.width() + 4,
                             int(std::ceil(h * screen)) + 4);
            // Wraps the band's rows without copying. Bands share no rows, so the workers never
            // write the same pixel.
            QImage view(bits + qsizetype(y0) * stride, target->width(), h, stride, format);
            QPainter p(&view);
            // Moves the band's first row to 0, so decorations keep their whole-image coordinates.
            p.translate(0, -y0);
            paintAll(p, rows, direct);
            // The painter must be done with the stickers before text is blended into the same
            // rows, or the text would not end up on top.
            p.end();
            if (!direct)
                continue;
            // Confines the blending to this band's rows. A label spanning two bands would
            // otherwise be blended twice.
            const QRect bandClip = clipRect & QRect(0, y0, target->width(), h);
            for (const Decor &decor : decors)
                if (decor.job >= 0 && !planes[size_t(decor.job)].fill.isNull() && decor.bounds.intersects(bandClip))
                    blendText(jobs[size_t(decor.job)], planes[size_t(decor.job)], decor.opacity, bits, stride,
                              format, bandClip);
        }
    });
    // The workers are past the pixels, so the painter may open the image again for the caller.
    painter.begin(device);
}

// ---- canvas tool: geometry ----

QPoint Label::viewPoint(const QMouseEvent *event) { return SpotRemoval::devicePos(event); }

// The mapping of draw with the view rectangle's corner as the offset. Hit tests and the overlay
// frame both build on this point.
QPointF Label::anchorOf(const LabelPreset *label, Document *doc) const
{
    const QTransform &T = doc->transform;
    const QPointF o = T.map(QPointF(0, 0));
    const QPointF d(std::max(0.0, o.x()), std::max(0.0, o.y()));
    const QPointF p = label->sticker.isEmpty() ? label->pos : label->stickerPos;
    return T.map(p) - d + doc->viewRect.topLeft();
}

// The unturned box centred on 0, 0, to be compared with points from mapToLabel. Sizes are scaled
// by the document's scale. Without a label or document the box is empty.
QRectF Label::labelRect(const LabelPreset *label, Document *doc) const
{
    if (!label || !doc)
        return QRectF();
    const double v = doc->scale;
    if (!label->sticker.isEmpty()) {
        const double w = label->stickerSize.x() * v;
        const double h = label->stickerSize.y() * v;
        return QRectF(-w / 2, -h / 2, w, h);
    }
    QImage probe(1, 1, QImage::Format_ARGB32);
    QPainter painter(&probe);
    const QRectF box = textBox(label->text, labelFont(*label, int(std::ceil(label->size * v))), alignFlags(*label), painter);
    return QRectF(-box.width() / 2, -box.height() / 2, box.width(), box.height());
}

// Undoes the placement: takes off the anchor, then turns back by the label's angle. For a label
// turned by 90 degrees, a point 10 below the anchor becomes 10, 0.
QPointF Label::mapToLabel(const QPointF &p, const LabelPreset *label, Document *doc) const
{
    const float angle = label->sticker.isEmpty() ? label->angle : label->stickerAngle;
    return QTransform().rotate(-angle).map(p - anchorOf(label, doc));
}

QPointF Label::visibleCentre(Document *doc) const
{
    return doc->transform.inverted().map(doc->viewRect.center());
}

// ---- canvas tool: selection ----

LabelPreset *Label::selectedLabel()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return nullptr;
    QVector<LabelPreset> &list = doc->preset.labelPresets;
    // The index outlives changes of the list or the document, so it is checked on each use and
    // dropped when it no longer fits.
    if (m_selected < 0 || m_selected >= list.size()) {
        m_selected = -1;
        return nullptr;
    }
    list.detach();
    // Points into the document's own list, so writing through it edits the document. Adding or
    // removing a label invalidates it.
    return &list[m_selected];
}

LabelPreset *Label::appendLabel(const LabelPreset &label)
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return nullptr;
    LabelPreset placed = label;
    // Asked for before the append, while the list holds only the older labels.
    placed.stack = DecorStack::nextPosition(doc->preset);
    doc->preset.labelPresets.append(placed);
    m_selected = doc->preset.labelPresets.size() - 1;
    return &doc->preset.labelPresets.last();
}

bool Label::selected() { return m_selected != -1; }

void Label::updateSelectedLabel(Document *doc)
{
    if (LabelPreset *label = selectedLabel())
        copyStyle(label, doc);
}

// Copies the panel's look onto a label. Position, sticker size, sticker angle and stack position
// are not copied, so a style change leaves the label in place. A text label can't become a sticker
// here, because the sticker fields are touched only when it already has one.
void Label::copyStyle(LabelPreset *target, Document *doc)
{
    if (!target || !doc)
        return;
    const LabelPreset &style = doc->preset.labelSettings;
    target->text = style.text;
    target->color = style.color;
    target->font = style.font;
    target->left = style.left;
    target->right = style.right;
    target->center = style.center;
    target->bold = style.bold;
    target->italic = style.italic;
    target->underline = style.underline;
    target->strikeout = style.strikeout;
    target->opacity = style.opacity;
    target->size = style.size;
    target->angle = style.angle;
    target->outline = style.outline;
    target->outlineColor = style.outlineColor;
    target->shadowOpacity = style.shadowOpacity;
    target->shadowSoftness = style.shadowSoftness;
    target->shadowColor = style.shadowColor;
    target->shadowAngle = style.shadowAngle;
    target->shadowShift = style.shadowShift;
    // An empty panel sticker (an empty catalogue) leaves the sticker's picture alone.
    if (!target->sticker.isEmpty()) {
        if (!style.sticker.isEmpty())
            target->sticker = style.sticker;
        target->stickerOpacity = style.stickerOpacity;
    }
}

void Label::resetSelection() { m_selected = -1; }

void Label::reset()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    doc->preset.labelPresets.clear();
    emit checkLabelButtons();
}

bool Label::objectAt(const QPoint &point, Document *) { return labelAt(point, true) >= 0; }

// Returns the list index of the topmost label under point, or -1. point is in unscaled view
// coordinates; the screen factor is applied here.
int Label::labelAt(const QPoint &point, bool closedHand)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return -1;
    // drawOverlay normally sets the view; this covers a hit test that comes before the first
    // overlay.
    if (!m_view)
        m_view = engine->shownView();
    const QVector<LabelPreset> &list = doc->preset.labelPresets;
    if (list.isEmpty())
        return -1;
    const float s = screenScaleFactor();
    const QPointF p(qRound(point.x() * s), qRound(point.y() * s));
    // The one drawn on top.
    const QVector<int> ranks = DecorStack::ranks(doc->preset, false);
    int found = -1;
    for (int i = 0; i < list.size(); ++i) {
        const LabelPreset &label = list[i];
        const bool sticker = !label.sticker.isEmpty();
        const int code =
            frame().hitTest(labelRect(&label, doc), mapToLabel(p, &label, doc), m_view, closedHand, 0, sticker);
        // Codes up to Inside count as a hit. Where labels overlap, the higher rank wins whatever
        // the list order.
        if (code <= FrameHandles::Inside && (found < 0 || ranks[i] > ranks[found]))
            found = i;
    }
    return found;
}

int Label::stackRankAt(const QPoint &point, Document *doc)
{
    const int found = labelAt(point, true);
    return doc && found >= 0 ? DecorStack::ranks(doc->preset, false).value(found, -1) : -1;
}

// ---- canvas tool: events ----

void Label::mousePressEvent(QMouseEvent *event, Document *doc)
{
    // Switched back on in mouseReleaseEvent, so each press needs its release.
    SpotRemoval::setHistogramUpdates(false);
    const QPoint p = viewPoint(event);
    // The selected label is tested first, even if another lies above it, so its handles stay
    // reachable. A miss clears the selection, and the search below starts over.
    if (LabelPreset *label = selectedLabel(); label && doc) {
        const bool sticker = !label->sticker.isEmpty();
        m_handle = frame().hitTest(labelRect(label, doc), mapToLabel(p, label, doc), m_view, true,
                                   sticker ? label->stickerAngle : label->angle, sticker);
        if (m_handle == FrameHandles::None)
            m_selected = -1;
    }
    if (m_selected == -1) {
        // labelAt applies the screen scale itself, so it gets the event's own position and not p.
        m_selected = labelAt(event->localPos().toPoint(), true);
        if (LabelPreset *label = selectedLabel()) {
            // A freshly picked label starts with a move, wherever on it the press landed.
            m_handle = FrameHandles::Inside;
            if (m_view)
                m_view->setCursor(Qt::ClosedHandCursor);
            emit updateGui(*label);
            emit checkLabelButtons();
        } else {
            if (m_view)
                m_view->setCursor(Qt::ClosedHandCursor);
            emit checkLabelButtons();
        }
    }
    m_pressed = true;
    m_pressPoint = p;
    // Fetched again because the selection may have changed above.
    LabelPreset *label = selectedLabel();
    if (!label) {
        emit setEnableControl(false);
    } else if (!label->sticker.isEmpty()) {
        // Start values of the drag. Each move is computed from these and m_pressPoint, not from
        // the step before, so errors don't pile up.
        m_savedPos = label->stickerPos;
        m_savedAngle = label->stickerAngle;
        m_savedStickerSize = label->stickerSize;
        emit stickerMode();
    } else {
        m_savedPos = label->pos;
        m_savedAngle = label->angle;
        m_savedSize = label->size;
        emit setEnableControl(true);
        emit labelMode();
    }
}

void Label::mouseMoveEvent(QMouseEvent *event, Document *doc)
{
    LabelPreset *label = selectedLabel();
    if (!label || !doc)
        return;
    const bool sticker = !label->sticker.isEmpty();
    const QPoint p = viewPoint(event);
    const QRectF r = labelRect(label, doc);
    const QPointF cur = mapToLabel(p, label, doc);
    const QPointF press = mapToLabel(m_pressPoint, label, doc);
    // A reference, so the rotation below writes to the field of the right kind.
    float &angle = sticker ? label->stickerAngle : label->angle;
    // With no button held only the hit test runs; the label isn't changed.
    if (!m_pressed) {
        frame().hitTest(r, cur, m_view, false, angle, sticker);
        return;
    }
    const double v = doc->scale > 0 ? doc->scale : 1.0;
    if (m_handle == FrameHandles::Inside) {
        // View pixels to image units: a drag of 50 pixels at scale 0.5 moves the label by 100.
        const QPointF delta = QPointF(p - m_pressPoint) / v;
        (sticker ? label->stickerPos : label->pos) = m_savedPos + delta;
    } else if (m_handle >= 0 && m_handle <= 7) {
        // Puts the label back to its state at the press, so r0 and p0 describe the moment of
        // grabbing. Measured on the already resized label, the growth would compound with each
        // move.
        if (sticker) {
            label->stickerSize = m_savedStickerSize;
            label->stickerPos = m_savedPos;
        } else {
            label->size = m_savedSize;
            label->pos = m_savedPos;
        }
        const QRectF r0 = labelRect(label, doc);
        const QPointF p0 = mapToLabel(m_pressPoint, label, doc);
        const QPointF c = r0.center();
        if (sticker) {
            const double SW = m_savedStickerSize.x();
            const double SH = m_savedStickerSize.y();
            // Each axis grows with the pointer's distance from the centre. A sticker 100 wide
            // grabbed 50 right of the centre has dx = -50; with the pointer at 75 the width is 100
            // + 100 * (-75 / -50 - 1) = 150.
            const double dx = c.x() - p0.x();
            const double dy = c.y() - p0.y();
            // A press on the centre line of an axis leaves that axis as it was.
            double width = std::abs(dx) > 1e-6 ? SW + SW * ((c.x() - cur.x()) / dx - 1.0) : SW;
            double height = std::abs(dy) > 1e-6 ? SH + SH * ((c.y() - cur.y()) / dy - 1.0) : SH;
            // Dragging across the centre makes the value negative; the sticker keeps a positive
            // size of at least 1 and isn't mirrored.
            width = std::max(1.0, std::abs(width));
            height = std::max(1.0, std::abs(height));
            // Capped at the main image's side; without an image the value is compared with itself,
            // which means no cap.
            width = std::min(width, double(doc->preset.mainImg.width() > 0 ? doc->preset.mainImg.width() : width));
            height = std::min(height, double(doc->preset.mainImg.height() > 0 ? doc->preset.mainImg.height() : height));
            // Edge handles change one axis. This comes after the limits, so the other axis returns
            // to exactly its saved value.
            if (m_handle == FrameHandles::Top || m_handle == FrameHandles::Bottom)
                width = SW;
            if (m_handle == FrameHandles::Right || m_handle == FrameHandles::Left)
                height = SH;
            label->stickerSize = QPointF(width, height);
        } else {
            // Text has a single size, scaled by the distance from the centre in any direction:
            // size 20 grabbed at 40 and dragged to 60 becomes 30. A press right on the centre
            // keeps the size.
            const float a = QVector2D(c - p0).length();
            const float b = QVector2D(c - cur).length();
            float size = a > 1e-6f ? m_savedSize + m_savedSize * (b / a - 1.0f) : m_savedSize;
            size = std::max(size, 1.0f);
            size = std::min(size, float(Engine::instance()->maxTextSize));
            label->size = size;
        }
    } else if (m_handle == FrameHandles::Rotate) {
        const QPointF c = r.center();
        // cur and press are in the same turned frame, so the label's present angle cancels out and
        // delta is the turn since the press.
        const float delta = float(QLineF(cur, c).angleTo(QLineF(press, c)));
        float value = m_savedAngle + delta;
        // Brings the sum back to -180..180: 170 + 20 = 190 becomes -170. angleTo stays below 360,
        // so one turn is enough for a saved angle within that range.
        if (value > 180.0f)
            value -= 360.0f;
        if (value < -180.0f)
            value += 360.0f;
        angle = value;
    } else {
        // No handle was grabbed, so nothing changed and no update is sent.
        return;
    }
    emit updateGui(*label);
    Engine::instance()->moved(true);
}

void Label::mouseReleaseEvent(QMouseEvent *event, Document *doc)
{
    SpotRemoval::setHistogramUpdates(true);
    if (LabelPreset *label = selectedLabel(); label && doc) {
        const bool sticker = !label->sticker.isEmpty();
        frame().hitTest(labelRect(label, doc), mapToLabel(viewPoint(event), label, doc), m_view, false,
                        sticker ? label->stickerAngle : label->angle, sticker);
    }
    m_pressed = false;
    Engine::instance()->moved(true);
}

void Label::keyPressEvent(QKeyEvent *event, Document *)
{
    if (event && event->key() == Qt::Key_Delete)
        deleteLabel();
}

void Label::drawOverlay(QPainter &painter, QWidget *view, Document *doc)
{
    // Kept for the mouse handlers, which pass it to the hit tests and set its cursor.
    m_view = view;
    LabelPreset *label = selectedLabel();
    if (!label || !doc)
        return;
    const bool sticker = !label->sticker.isEmpty();
    painter.save();
    const float s = screenScaleFactor();
    // The label's box and anchor are in scaled pixels, so the painter is scaled down to match
    // them.
    painter.scale(1.0 / s, 1.0 / s);
    QRectF rect;
    if (sticker) {
        rect = labelRect(label, doc);
    } else {
        // Measured with the overlay's own painter, so the box follows that device. The font this
        // sets is undone by restore.
        const QRectF box = textBox(label->text, labelFont(*label, int(std::ceil(label->size * doc->scale))),
                                   alignFlags(*label), painter);
        rect = QRectF(-box.width() / 2, -box.height() / 2, box.width(), box.height());
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Move first, then turn, so the frame turns about the label's centre.
    painter.translate(anchorOf(label, doc));
    painter.rotate(sticker ? label->stickerAngle : label->angle);
    frame().draw(&painter, rect);
    if (sticker)
        frame().drawMarkers(&painter, rect);
    painter.restore();
}

// ---- adding and deleting ----

void Label::emitChanged(LabelPreset *label)
{
    // label must not be null. The callers have checked the document, the one case in which
    // appendLabel returns null.
    emit updateGui(*label);
    Engine::instance()->moved(true);
    emit checkLabelButtons();
}

void Label::addLabel()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    if (LabelWidget *panel = engine->labelWidget())
        panel->registerTracking();
    LabelPreset label = doc->preset.labelSettings;
    // Style comes from the panel, but the text is a new label's default.
    label.text = LabelPreset().text;
    label.angle = 0.0f;
    label.pos = visibleCentre(doc);
    // An empty sticker name is what marks a text label throughout, and the panel's settings may
    // carry a name.
    label.sticker = QLatin1String("");
    LabelPreset *added = appendLabel(label);
    emitChanged(added);
    emit setEnableControl(true);
    emit labelMode();
    // Comes last, once the new label is selected and the panel has its values.
    if (LabelWidget *panel = engine->labelWidget())
        panel->editNewText();
}

void Label::addSticker()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    UsageTracker::instance()->sendEvent(QStringLiteral("Sticker"), QString());
    LabelPreset label = doc->preset.labelSettings;
    label.stickerAngle = 0.0f;
    label.stickerPos = visibleCentre(doc);
    // Uses the cached picture if there is one. A picture read here is used only for its
    // proportions and isn't cached; updateStickers does that when drawing.
    QImage image = stickers.value(label.sticker);
    if (image.isNull())
        image = loadSticker(label.sticker);
    if (image.isNull()) {
        // A sticker that cannot be read is not placed at all.
        TLOG_ERROR << label.sticker << "not found";
        MainWindow::showWarningBox(engine->labelWidget(), tr("Warning"), tr("Can't load sticker: ") + label.sticker);
        return;
    }
    const QSizeF visible = doc->viewRect.size();
    // Only the size of this copy is used, so the fast scaling is enough.
    const QImage fitted = image.scaled(qRound(visible.width() / 4), qRound(visible.height() / 4), Qt::KeepAspectRatio,
                                       Qt::FastTransformation);
    const double v = doc->scale > 0 ? doc->scale : 1.0;
    // Back to image units. In a visible area of 800 x 600 a square picture is fitted into 200 x
    // 150 and becomes 150 x 150; at scale 0.5 that is stored as 300 x 300.
    label.stickerSize = QPointF(fitted.width() / v, fitted.height() / v);
    LabelPreset *added = appendLabel(label);
    emitChanged(added);
    emit stickerMode();
}

void Label::deleteLabel()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    // selectedLabel also validates m_selected, so the index given to remove is in range.
    if (selectedLabel()) {
        doc->preset.labelPresets.remove(m_selected);
        m_selected = -1;
        m_handle = FrameHandles::None;
        Engine::instance()->moved(true);
        emit setEnableControl(false);
    }
    emit checkLabelButtons();
}
