/*
 * Lets the user move, resize and turn a crop frame over the photo, and cuts the photo to it. The
 * frame is stored in image pixels in the preset, while mouse handling and painting use view
 * pixels; viewRect() and setViewRect() convert between them. A press records a starting state,
 * drag() works out each new frame from it, and insideRotatedImage() decides whether the frame is
 * accepted. rotateImage() rebuilds the working image from originImg, so repeated turns and cuts do
 * not degrade it, and crop() calls it before copying the frame out.
 */
#include "tools/crop.h"

#include "core/imagebufferpool.h"
#include "core/threadpool.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/composition/cropwidget.h"
#include "platform/screenscale.h"
#include "presets/records/decorstack.h"
#include "render/gl/glwidget.h"
#include "tools/cropguides.h"

#include <QCursor>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>
#include <cstring>
#include <cmath>

namespace {
// BackgroundBytes below repeats this colour as raw RGB888 bytes for the sampler; the two must
// change together, or filled and sampled areas would differ.
const QColor Background(27, 29, 31);
const QColor FrameGrey(127, 127, 127);

// The tolerance is relative, one part in 100000 of the smaller magnitude. 1.5 and 1.5001 differ,
// since 10 > 1.5; equal values do not, not even two zeros.
bool fuzzyDiffer(float a, float b) { return std::abs(a - b) * 100000.0f > std::min(std::abs(a), std::abs(b)); }
// Halves go up for negative values too: -1.5 becomes -1, where std::round would give -2.
int roundHalfUp(double v) { return int(std::floor(v + 0.5)); }

const uchar BackgroundBytes[3] = {27, 29, 31};

// Buffers of the rotated images, kept while the frame is turned.
ImageBufferPool &rotatedBuffers()
{
    static ImageBufferPool pool;
    return pool;
}

// Kept apart from rotatedBuffers() because one fast turn uses an image from each: the reduced copy
// is read while the turned picture is written.
ImageBufferPool &reducedBuffers()
{
    static ImageBufferPool pool;
    return pool;
}


// Fills destination (RGB888) from source (RGB888) through toSource, the map of
// destination pixel coordinates into source pixel coordinates, on the row
// workers. Nearest pixel, or bilinear (pixel centres) with the background
// beyond the source's edges, which softens the edges as antialiasing would.
void sampleInto(const QImage &source, QImage &destination, const QTransform &toSource, bool smooth)
{
    const int sw = source.width(), sh = source.height(), dw = destination.width();
    const uchar *src = source.constBits();
    const qsizetype sstride = source.bytesPerLine();
    // bits() detaches a shared QImage, so it is called once here, before the workers start; they
    // then write through the plain pointer.
    uchar *dst = destination.bits();
    const qsizetype dstride = destination.bytesPerLine();
    // For an affine map, one column to the right in the destination moves the source point by
    // (m11, m12). Each row therefore needs a full map() for its first pixel only.
    const double ax = toSource.m11(), ay = toSource.m12();
    auto at = [&](int ix, int iy) -> const uchar * {
        return (ix >= 0 && iy >= 0 && ix < sw && iy < sh) ? src + iy * sstride + ix * 3 : BackgroundBytes;
    };
    // A call handles the rows from first up to but not including last and writes to no others, so
    // the workers need no lock.
    RowWorkers::run(destination.height(), 16, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const QPointF start = toSource.map(QPointF(0.5, y + 0.5));
            uchar *out = dst + y * dstride;
            for (int x = 0; x < dw; ++x, out += 3) {
                const double px = start.x() + ax * x, py = start.y() + ay * x;
                if (!smooth) {
                    const uchar *c = at(int(std::floor(px)), int(std::floor(py)));
                    out[0] = c[0];
                    out[1] = c[1];
                    out[2] = c[2];
                    continue;
                }
                // Pixel centres lie at half coordinates, so half a pixel is taken off to find the
                // neighbours: px = 10.75 gives fx = 10.25, that is column 10 and column 11 with wx
                // = 0.25.
                const double fx = px - 0.5, fy = py - 0.5;
                const double flx = std::floor(fx), fly = std::floor(fy);
                // At flx = -1 or flx = sw - 1 one of the two columns is still inside the source
                // and blends with the background. Further out all four neighbours are background,
                // so the pixel is set directly.
                if (flx < -1 || fly < -1 || flx >= sw || fly >= sh) {
                    out[0] = BackgroundBytes[0];
                    out[1] = BackgroundBytes[1];
                    out[2] = BackgroundBytes[2];
                    continue;
                }
                const int x0 = int(flx), y0 = int(fly);
                const float wx = float(fx - flx), wy = float(fy - fly);
                const uchar *a = at(x0, y0), *b = at(x0 + 1, y0), *c = at(x0, y0 + 1), *d = at(x0 + 1, y0 + 1);
                for (int k = 0; k < 3; ++k) {
                    const float top = a[k] + (b[k] - a[k]) * wx;
                    const float bottom = c[k] + (d[k] - c[k]) * wx;
                    // Adding 0.5 makes the truncating cast round to nearest. A blend of bytes
                    // stays within 0 to 255, so the cast cannot overflow.
                    out[k] = uchar(top + (bottom - top) * wy + 0.5f);
                }
            }
        }
    });
}

// A copy of source (RGB888) of size, each pixel the nearest one, without smoothing.
QImage reducedCopy(const QImage &source, const QSize &size)
{
    QImage small = reducedBuffers().take(size.width(), size.height());
    const int sw = source.width(), sh = source.height(), w = size.width();
    const uchar *src = source.constBits();
    const qsizetype sstride = source.bytesPerLine();
    uchar *dst = small.bits();
    const qsizetype dstride = small.bytesPerLine();
    RowWorkers::run(size.height(), 16, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            // Reads the middle of the source rows that one reduced row stands for: with 4000 rows
            // reduced to 1000, row 0 reads row 2 and row 999 reads row 3998. std::min keeps the
            // index on the last row at most.
            const int sy = std::min(sh - 1, int((y + 0.5) * sh / size.height()));
            const uchar *row = src + sy * sstride;
            uchar *out = dst + y * dstride;
            for (int x = 0; x < w; ++x, out += 3) {
                const uchar *c = row + std::min(sw - 1, int((x + 0.5) * sw / w)) * 3;
                out[0] = c[0];
                out[1] = c[1];
                out[2] = c[2];
            }
        }
    });
    return small;
}

void drawFrameEdge(QPainter &painter, const QPointF &p1, const QPointF &p2, bool light)
{
    const float s = screenScaleFactor();
    const QPointF d = p1 - p2;
    const double len = std::hypot(d.x(), d.y());
    // Two coinciding ends have no direction; zero is used instead of dividing by a zero length.
    const QPointF e = len > 0 ? d / len : QPointF();
    // n is half a line width at right angles to the edge, so the two lines lie side by side. When
    // the frame is walked clockwise, n points outwards: for the top edge e is (-1, 0) and n is (0,
    // -s/2), which puts the grey or white line outside and the black one inside.
    const QPointF n(-e.y() * double(s) / 2, e.x() * double(s) / 2);
    QPen pen(light ? QColor(255, 255, 255) : FrameGrey, double(s));
    painter.setPen(pen);
    painter.drawLine(p1 + n, p2 + n);
    pen.setColor(QColor(0, 0, 0));
    painter.setPen(pen);
    painter.drawLine(p1 - n, p2 - n);
}
} // namespace

// Turns source by angle degrees about its centre and draws it centred in destination, whose size
// the caller has already chosen. A null destination is left alone, and a null source gives plain
// background. A destination that is not RGB888 is rendered through a temporary image and converted
// back to its own format at the end.
void renderRotated(float angle, const QImage &source, QImage &destination, bool fast, float viewScale)
{
    if (destination.isNull())
        return;
    QImage converted;
    QImage *target = &destination;
    if (destination.format() != QImage::Format_RGB888) {
        converted = QImage(destination.size(), QImage::Format_RGB888);
        target = &converted;
    }
    if (source.isNull()) {
        target->fill(Background);
    } else {
        const QImage src = source.format() == QImage::Format_RGB888 ? source
                                                                      : source.convertToFormat(QImage::Format_RGB888);
        const double dw = target->width(), dh = target->height();
        QTransform t;
        // QTransform applies the last call first: the source's centre is moved to the origin,
        // turned there, and then placed on the destination's centre. The sampler asks the opposite
        // question, which source point a destination pixel shows, hence inverted().
        t.translate(dw / 2, dh / 2);
        // Trades quality for speed on large photos that are shown reduced. A 6000 x 4000 source at
        // viewScale 0.25 is cut down to 1500 x 1000, and the transform enlarges it 4 times, so the
        // picture has the same size in the destination as on the smooth path.
        if (fast && viewScale < 1.0f && (src.width() > 1500 || src.height() > 1000)) {
            // From a reduced copy, drawn scaled up without smoothing.
            const QSize reduced(std::max(1, int(std::lround(double(viewScale) * src.width()))),
                                std::max(1, int(std::lround(double(viewScale) * src.height()))));
            const QImage small = reducedCopy(src, reduced);
            t.scale(1.0 / double(viewScale), 1.0 / double(viewScale));
            t.rotate(double(angle));
            t.translate(-small.width() / 2.0, -small.height() / 2.0);
            sampleInto(small, *target, t.inverted(), false);
        } else {
            t.rotate(double(angle));
            t.translate(-src.width() / 2.0, -src.height() / 2.0);
            sampleInto(src, *target, t.inverted(), true);
        }
    }
    if (target != &destination)
        destination = converted.convertToFormat(destination.format());
}

Crop::Crop(QObject *parent)
    : QObject(parent)
{
}

// (-1, 0) means a free frame and is also the answer without a widget. drag() and applyProportion()
// read (0, -1) as the photo's own proportion, and other pairs as width to height.
QPair<int, int> Crop::currentRatio() const
{
    return cropWidget ? cropWidget->currentRatio() : qMakePair(-1, 0);
}

// Mouse positions come in widget units; multiplying by the screen scale brings them into the
// pixels that viewRect() uses, so the two can be compared directly.
QPointF Crop::viewPoint(QMouseEvent *event) const
{
    const double s = double(screenScaleFactor());
    return QPointF(roundHalfUp(event->localPos().x() * s), roundHalfUp(event->localPos().y() * s));
}

// A preset without a valid frame stands for the whole photo. Mapping two corners is enough as long
// as doc->transform scales and moves but does not turn.
QRectF Crop::viewRect(const Document *doc) const
{
    const CropPreset &c = doc->preset.cropPreset;
    const QRectF r = c.isValid() ? c.rect : QRectF(doc->preset.originImg.rect());
    return QRectF(doc->transform.map(r.topLeft()), doc->transform.map(r.bottomRight()));
}

void Crop::setViewRect(Document *doc, const QRectF &rect) const
{
    const QTransform inverse = doc->transform.inverted();
    doc->preset.cropPreset.rect = QRectF(inverse.map(rect.topLeft()), inverse.map(rect.bottomRight()));
}

QPointF Crop::handlePoint(const QRectF &r, int code)
{
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    switch (code) {
    case TopLeft: return QPointF(x, y);
    case Top: return QPointF(x + w / 2, y);
    case TopRight: return QPointF(x + w, y);
    case Right: return QPointF(x + w, y + h / 2);
    case BottomRight: return QPointF(x + w, y + h);
    case Bottom: return QPointF(x + w / 2, y + h);
    case BottomLeft: return QPointF(x, y + h);
    default: return QPointF(x, y + h / 2);
    }
}

// Later tests override earlier ones: first inside or outside, then a band of HitTolerance on both
// sides of each edge, then a circle around each of the eight handles. The bands leave out the
// corner zones, so on a frame no wider than twice the tolerance the top and bottom bands vanish
// and only their handles can be hit.
int Crop::hitTest(const QRectF &r, const QPointF &p)
{
    const double t = double(HitTolerance);
    int code = r.contains(p) ? Inside : Outside;
    if (r.top() + t < p.y() && p.y() < r.bottom() - t) {
        if (r.left() - t < p.x() && p.x() < r.left() + t)
            code = Left;
        if (r.right() - t < p.x() && p.x() < r.right() + t)
            code = Right;
    }
    if (r.left() + t < p.x() && p.x() < r.right() - t) {
        if (r.top() - t < p.y() && p.y() < r.top() + t)
            code = Top;
        if (r.bottom() - t < p.y() && p.y() < r.bottom() + t)
            code = Bottom;
    }
    for (int i = 0; i < 8; ++i)
        if (QLineF(handlePoint(r, i), p).length() <= t)
            code = i;
    return code;
}

// viewWidget is known once draw() or drawOverlay() has received a widget; until then this does
// nothing. grabbing makes a difference for Inside alone.
void Crop::setCursorFor(int code, bool grabbing)
{
    if (!viewWidget)
        return;
    switch (code) {
    case TopLeft: case BottomRight: viewWidget->setCursor(Qt::SizeFDiagCursor); break;
    case Top: case Bottom: viewWidget->setCursor(Qt::SizeVerCursor); break;
    case TopRight: case BottomLeft: viewWidget->setCursor(Qt::SizeBDiagCursor); break;
    case Right: case Left: viewWidget->setCursor(Qt::SizeHorCursor); break;
    case Inside: viewWidget->setCursor(grabbing ? Qt::ClosedHandCursor : Qt::OpenHandCursor); break;
    case Outside: viewWidget->setCursor(handles.rotateCursor); break;
    default: break;
    }
}

// rect is in mainImg pixels. The photo's outline is turned about the origin, the frame is shifted
// so that mainImg's centre is the origin too, and the frame counts as inside when subtracting the
// outline leaves nothing of it. Both shapes are rounded to whole pixels first, so an overhang lost
// in rounding passes.
bool Crop::insideRotatedImage(const Document *doc, const QRectF &rect) const
{
    const QImage &origin = doc->preset.originImg;
    const QImage &main = doc->preset.mainImg;
    const QPolygonF picture = QTransform().rotate(double(doc->preset.cropPreset.angle))
                                  .map(QPolygonF(QRectF(-origin.width() / 2.0, -origin.height() / 2.0,
                                                        origin.width(), origin.height())));
    const QPointF centre(main.width() / 2.0, main.height() / 2.0);
    const QPolygon frame(rect.translated(-centre).toRect());
    return frame.subtracted(picture.toPolygon()).isEmpty();
}

void Crop::updateHoverFromCursor()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc || !viewWidget)
        return;
    // Scales and rounds as viewPoint() does, so the handle found here is the one a mouse event at
    // the same spot would find.
    const double s = double(screenScaleFactor());
    const QPointF local = QPointF(viewWidget->mapFromGlobal(QCursor::pos())) * s;
    hoverState = hitTest(viewRect(doc), QPointF(roundHalfUp(local.x()), roundHalfUp(local.y())));
    setCursorFor(hoverState, false);
}

void Crop::mousePressEvent(QMouseEvent *event, Document *doc)
{
    if (!doc || !event)
        return;
    const QPointF p = viewPoint(event);
    const QRectF frame = viewRect(doc);
    hoverState = hitTest(frame, p);
    // The left button must be the only one held. Otherwise the event is passed on and no drag
    // starts, though hoverState has already been updated.
    if (event->buttons() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed = true;
    pressPos = p.toPoint();
    setCursorFor(hoverState, true);
    // drag() measures from this frame, position and angle, not from the previous move. Rounding
    // therefore does not add up, and a refused frame leaves no offset behind.
    pressRect = frame;
    pressAngle = doc->preset.cropPreset.angle;
}

void Crop::mouseMoveEvent(QMouseEvent *event, Document *doc)
{
    if (!doc || !event)
        return;
    const QPointF p = viewPoint(event);
    // The hit test runs only while nothing is pressed. During a drag hoverState stays the handle
    // that was grabbed, even when the cursor runs off it.
    if (!pressed) {
        hoverState = hitTest(viewRect(doc), p);
        setCursorFor(hoverState, false);
        highlighted = hoverState != Outside;
        event->ignore();
        return;
    }
    drag(doc, p);
}

void Crop::drag(Document *doc, const QPointF &p)
{
    highlighted = hoverState != Outside;
    const QPointF d = p - QPointF(pressPos);
    double x = pressRect.x(), y = pressRect.y(), w = pressRect.width(), h = pressRect.height();
    const QImage &origin = doc->preset.originImg;

    const QPair<int, int> ratio = currentRatio();
    float r = -1.0f;
    QPointF v(-1, 0);
    // r is width over height and v the same proportion as a vector of length 1: 3:2 gives r = 1.5
    // and v = (0.832, 0.555). A free frame leaves r at -1, which turns keep off, and so does a
    // pair whose second number is 0.
    if (ratio.first == 0 && ratio.second == -1) {
        r = float(origin.width()) / float(std::max(1, origin.height()));
        v = QPointF(origin.width(), origin.height());
    } else if (!(ratio.first == -1 && ratio.second == 0)) {
        r = ratio.second != 0 ? float(ratio.first) / float(ratio.second) : -1.0f;
        v = QPointF(ratio.first, ratio.second);
    }
    const double vl = std::hypot(v.x(), v.y());
    if (vl > 0)
        v /= vl;
    const bool keep = r > 0;
    const double m = double(MinFrame);

    // The four edge moves stop at MinFrame from the opposite edge, so pulling a handle across the
    // frame cannot turn it inside out. In moveTop and moveLeft the size has to change before the
    // position, because the difference is taken from the old position.
    auto moveTop = [&] {
        const double top = std::min(y + d.y(), y + h - m);
        h -= top - y;
        y = top;
    };
    auto moveBottom = [&] { h = std::max(y + h + d.y(), y + m) - y; };
    auto moveLeft = [&] {
        const double left = std::min(x + d.x(), x + w - m);
        w -= left - x;
        x = left;
    };
    auto moveRight = [&] { w = std::max(x + w + d.x(), x + m) - x; };

    QRectF R;
    switch (hoverState) {
    case TopLeft: case TopRight: case BottomRight: case BottomLeft: {
        const QPointF anchor = handlePoint(pressRect, (hoverState + 4) % 8);
        if (hoverState == TopLeft || hoverState == TopRight)
            moveTop();
        else
            moveBottom();
        if (hoverState == TopLeft || hoverState == BottomLeft)
            moveLeft();
        else
            moveRight();
        if (keep) {
            // The dragged diagonal keeps its length and takes the direction of the proportion. A
            // drag to 300 x 100 at 3:2 has L = 316.2 and becomes 263.1 x 175.4. The corner
            // opposite the handle stays where it was; finding it with + 4 relies on the codes
            // running round the frame in order.
            const double L = std::hypot(w, h);
            w = v.x() * L;
            h = v.y() * L;
            x = (hoverState == TopLeft || hoverState == BottomLeft) ? anchor.x() - w : anchor.x();
            y = (hoverState == TopLeft || hoverState == TopRight) ? anchor.y() - h : anchor.y();
        }
        R = QRectF(x, y, w, h);
        break;
    }
    case Top: case Bottom: {
        const float bottom = float(y + h), top = float(y), centreX = float(x + w / 2);
        if (hoverState == Top)
            moveTop();
        else
            moveBottom();
        if (keep) {
            // The height leads and the width follows, spread evenly about the old centre: h = 200
            // at 3:2 gives w = 300, 150 on each side. The edge opposite the handle does not move.
            w = double(r) * h;
            x = double(centreX) - w / 2;
            y = hoverState == Top ? double(bottom) - h : double(top);
        }
        R = QRectF(x, y, w, h);
        break;
    }
    case Right: case Left: {
        const float right = float(x + w), left = float(x), centreY = float(y + h / 2);
        if (hoverState == Left)
            moveLeft();
        else
            moveRight();
        if (keep) {
            // Here the width leads: w = 300 at 3:2 gives h = 200, 100 above and 100 below the old
            // centre line, with the opposite edge fixed.
            h = w / double(r);
            y = double(centreY) - h / 2;
            x = hoverState == Left ? double(right) - w : double(left);
        }
        R = QRectF(x, y, w, h);
        break;
    }
    case Inside: {
        R = pressRect.translated(d);
        const QPointF target = R.center();
        const QTransform inverse = doc->transform.inverted();
        auto inside = [&](const QRectF &frame) {
            return insideRotatedImage(doc, QRectF(inverse.map(frame.topLeft()), inverse.map(frame.bottomRight())));
        };
        // When the wanted position sticks out of the photo, the frame walks there from its pressed
        // position in steps of one view pixel. Each round takes the step among the eight that
        // brings the centre closest to the target while staying inside, so the frame slides along
        // the border instead of stopping at the first contact. The distance must shrink strictly
        // every time, which ends the walk.
        if (!inside(R)) {
            static const QPointF Steps[8] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
            QRectF current = pressRect;
            double best = QLineF(current.center(), target).length();
            for (;;) {
                QRectF next = current;
                for (const QPointF &step : Steps) {
                    const QRectF stepped = current.translated(step);
                    const double dist = QLineF(stepped.center(), target).length();
                    if (dist < best && inside(stepped)) {
                        best = dist;
                        next = stepped;
                    }
                }
                if (qFuzzyCompare(next.x(), current.x()) && qFuzzyCompare(next.y(), current.y())
                    && qFuzzyCompare(next.width(), current.width()) && qFuzzyCompare(next.height(), current.height()))
                    break;
                current = next;
            }
            R = current;
        }
        break;
    }
    case Outside: {
        const float s = screenScaleFactor();
        QPointF c;
        if (viewWidget)
            c = QPointF(roundHalfUp(double((viewWidget->width() - 1) / 2) * double(s)),
                        roundHalfUp(double((viewWidget->height() - 1) / 2) * double(s)));
        float a = pressAngle + float(QLineF(QPointF(pressPos), c).angleTo(QLineF(p, c)));
        // angleTo() answers 0 to 360 degrees, so the sum can pass 180 and is brought back by a
        // full turn: 170 + 30 = 200 becomes -160.
        if (a > 180)
            a -= 360;
        if (a < -180)
            a += 360;
        doc->preset.cropPreset.angle = a;
        if (cropWidget)
            cropWidget->setPreset(doc->preset);
        rotateAndUpdate(a);
        // The frame as it stood at the press is tried again below. If it does not fit the turned
        // photo, the early return leaves the frame that rotateAndUpdate() has just fitted.
        R = pressRect;
        break;
    }
    default:
        return;
    }

    // Without a turn the photo's outline is an upright rectangle, so the frame can simply be cut
    // at its edges and then pulled onto an edge closer than SnapDistance. Each setter moves one
    // edge and leaves the opposite one, which can upset a fixed proportion; applyProportion()
    // corrects that at the next draw.
    if (doc->preset.cropPreset.angle == 0.0f) {
        const QRectF I(doc->transform.map(QPointF(0, 0)),
                       doc->transform.map(QPointF(origin.width(), origin.height())));
        if (R.left() < I.left())
            R.setLeft(I.left());
        if (R.top() < I.top())
            R.setTop(I.top());
        if (R.right() > I.right())
            R.setRight(I.right());
        if (R.bottom() > I.bottom())
            R.setBottom(I.bottom());
        const double snap = double(SnapDistance);
        if (std::abs(R.left() - I.left()) < snap)
            R.setLeft(I.left());
        if (std::abs(R.top() - I.top()) < snap)
            R.setTop(I.top());
        if (std::abs(R.right() - I.right()) < snap)
            R.setRight(I.right());
        if (std::abs(R.bottom() - I.bottom()) < snap)
            R.setBottom(I.bottom());
    }
    const QTransform inverse = doc->transform.inverted();
    const QRectF image(inverse.map(R.topLeft()), inverse.map(R.bottomRight()));
    // A frame that sticks out is dropped as a whole and the last accepted one stays in the preset.
    if (!insideRotatedImage(doc, image)) {
        setCursorFor(hoverState, true);
        return;
    }
    doc->preset.cropPreset.rect = image;
    // Remembers the size the user chose. applyProportion() and fitToRotatedImage() use it as the
    // size a frame may grow back to after they had to shrink it.
    savedRect = image;
    setCursorFor(hoverState, true);
}

void Crop::mouseReleaseEvent(QMouseEvent *event, Document *doc)
{
    if (!doc || !event)
        return;
    hoverState = hitTest(viewRect(doc), viewPoint(event));
    setCursorFor(hoverState, false);
    // Has to come before pressed is cleared: the release is accepted only when it ends a drag that
    // began here.
    event->setAccepted(pressed);
    pressed = false;
    savedRect = doc->preset.cropPreset.rect;
}

void Crop::resizeEvent(QResizeEvent *, Document *) {}

// Brings the frame to the chosen proportion about its centre, as large as the size in savedRect
// allows. It runs at every draw, so it must leave a frame that already fits the proportion
// unchanged.
void Crop::applyProportion(Document *doc)
{
    QRectF R = viewRect(doc);
    // Writing the frame straight back gives a preset without a valid one the whole photo as its
    // frame, even when the proportion is free and the method returns early.
    setViewRect(doc, R);
    QSizeF B = R.size();
    if (savedRect.width() > 0 && savedRect.height() > 0)
        B = QRectF(doc->transform.map(savedRect.topLeft()), doc->transform.map(savedRect.bottomRight())).size();
    const QPair<int, int> ratio = currentRatio();
    if (ratio.first == -1 && ratio.second == 0)
        return;
    const QImage &origin = doc->preset.originImg;
    float P;
    if (ratio.first == 0 && ratio.second == -1)
        P = float(origin.width()) / float(std::max(1, origin.height()));
    else if (ratio.second != 0)
        P = float(ratio.first) / float(ratio.second);
    else
        return;
    const float c = float(R.width()) / float(R.height());
    // Within the tolerance nothing is changed, so repeated draws do not make the frame creep. A
    // frame of zero height gives a c that is not finite and is left alone as well.
    if (!(P > 0) || !std::isfinite(c) || !fuzzyDiffer(P, c))
        return;
    const QPointF centre = R.center();
    double w = R.width(), h = R.height();
    if (P < c)
        w = double(P) * h;
    else
        h = w / double(P);
    // Scales the new shape until it touches the saved size from inside. Going from a 200 x 200
    // frame to 3:2 with a saved size of 400 x 200 first gives 200 x 133.3; the saved shape is
    // wider than 1.5, so the height decides, k = 1.5, and the frame becomes 300 x 200.
    const double k = B.width() / B.height() <= double(P) ? B.width() / w : B.height() / h;
    w *= k;
    h *= k;
    R = QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h);
    // The second test may correct the first. With P = 0.5 a low frame becomes MinFrame / 2 wide
    // and MinFrame high, and is then raised to MinFrame by 2 * MinFrame, so neither side ends up
    // below the minimum.
    if (R.height() < double(MinFrame)) {
        R.setHeight(double(MinFrame));
        R.setWidth(double(MinFrame * P));
    }
    if (R.width() < double(MinFrame)) {
        R.setWidth(double(MinFrame));
        R.setHeight(double(MinFrame / P));
    }
    setViewRect(doc, R);
}

void Crop::draw(QWidget *widget, Document *doc)
{
    if (!doc)
        return;
    if (widget)
        viewWidget = widget;
    applyProportion(doc);
    // update() only schedules a repaint; the overlay itself is painted through drawOverlay().
    if (viewWidget)
        viewWidget->update();
}

void Crop::drawOverlay(QPainter &painter, QWidget *view, Document *doc)
{
    if (!doc)
        return;
    // The view is remembered for the cursor shapes, for the hover test and as the centre of
    // turning in drag(). The proportion is applied before painting, so the overlay shows the frame
    // as it is stored.
    viewWidget = view;
    applyProportion(doc);
    paint(painter, view, doc);
}

void Crop::paint(QPainter &painter, QWidget *widget, Document *doc)
{
    const float s = screenScaleFactor();
    const QRectF R = viewRect(doc);
    painter.save();
    // The frame is in scaled pixels while the painter counts in widget units. Shrinking by the
    // same factor lets everything below use frame coordinates as they are.
    painter.scale(1.0 / double(s), 1.0 / double(s));
    QPainterPath surround;
    // With the odd-even rule the area inside both rectangles stays unpainted, so the surround is
    // dimmed and the picture in the frame is not.
    surround.setFillRule(Qt::OddEvenFill);
    if (widget)
        surround.addRect(QRectF(0, 0, widget->width() * double(s), widget->height() * double(s)));
    surround.addRect(R);
    painter.fillPath(surround, QColor(0, 0, 0, 127));

    painter.setRenderHint(QPainter::Antialiasing, true);
    drawGuide(&painter, cropWidget ? cropWidget->guideIndex() : GuideThirds, R);
    painter.setRenderHint(QPainter::Antialiasing, false);

    drawFrameEdge(painter, R.topLeft(), R.topRight(), highlighted);
    drawFrameEdge(painter, R.topRight(), R.bottomRight(), highlighted);
    drawFrameEdge(painter, R.bottomRight(), R.bottomLeft(), highlighted);
    drawFrameEdge(painter, R.bottomLeft(), R.topLeft(), highlighted);

    // The marks are drawn with a pen about 3 * s wide. Centred 1.5 * s outside the frame, its
    // inner side falls on the frame's edge and the marks do not cover the picture inside.
    const double grow = 1.5 * double(s);
    const QRectF M = R.adjusted(-grow, -grow, grow, grow);
    painter.setPen(QPen(highlighted ? QColor(255, 255, 255) : FrameGrey, std::round(double(s) * 3)));
    const double L = 10.0 * double(s);
    const double l = M.left(), t = M.top(), r = M.right(), b = M.bottom();
    const QLineF marks[] = {
        {l, t, l + L, t}, {l, t, l, t + L}, {r, t, r - L, t}, {r, t, r, t + L},
        {r, b, r - L, b}, {r, b, r, b - L}, {l, b, l + L, b}, {l, b, l, b - L},
        {M.center().x() - L / 2, t, M.center().x() + L / 2, t}, {M.center().x() - L / 2, b, M.center().x() + L / 2, b},
        {l, M.center().y() - L / 2, l, M.center().y() + L / 2}, {r, M.center().y() - L / 2, r, M.center().y() + L / 2}};
    painter.drawLines(marks, int(sizeof(marks) / sizeof(marks[0])));
    painter.restore();
}

// Gives the GL views the current images after a turn, restore or reset has replaced them. Without
// GPU drawing there is nothing to do, and either view may be absent.
void Crop::handOverToGpu(Document *doc)
{
    Engine *engine = Engine::instance();
    if (!Engine::useGpu())
        return;
    if (GLWidget *view = engine->glWidget())
        view->setImage(doc->preset.mainImg);
    if (GLWidget *origin = engine->glWidgetOrigin())
        origin->setImage(doc->preset.mainFileImg);
}

namespace {
// A point of the photo turned by delta degrees about its centre, from the old turned
// picture's size to the new one's.
QTransform carried(float delta, const QSizeF &oldSize, const QSizeF &newSize)
{
    // The last call acts first: old centre to the origin, turn, then origin to the new centre. For
    // a quarter turn from 400 x 300 to 300 x 400 the centre (200, 150) lands on (150, 200).
    QTransform carry;
    carry.translate(newSize.width() / 2, newSize.height() / 2);
    carry.rotate(double(delta));
    carry.translate(-oldSize.width() / 2, -oldSize.height() / 2);
    return carry;
}
} // namespace

// Renders the photo at angle degrees into mainImg and mainFileImg, starting from originImg each
// time. fast permits the coarse preview rendering. The frame and the decorations are adjusted only
// when fast and fit are both set; otherwise their positions stay as stored.
void Crop::rotateImage(float angle, bool fast, bool fit)
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    Preset &p = doc->preset;
    // This and oldSize describe the state before the turn, so both have to be read before the
    // angle and mainImg are overwritten.
    const float delta = angle - p.cropPreset.angle;
    const QSizeF oldSize(p.mainImg.size());
    p.cropPreset.angle = angle;
    const int t = int(angle);
    if (t == 0) {
        p.mainImg = p.originImg;
        p.mainFileImg = p.originImg;
    } else if (t == 180 || t == -180) {
        // Mirroring on both axes is an exact half turn: no pixel is resampled and the size stays
        // the same.
        p.mainImg = p.originImg.mirrored(true, true);
        p.mainFileImg = p.mainImg;
    } else {
        const QImage &o = p.originImg;
        const QTransform turn = QTransform().rotate(double(angle));
        // The turned corners, cut to whole pixels, give the bounding box, whose sides become the
        // size of the new picture. The starting values are far out so that the first corner
        // replaces them.
        double minX = 100500, minY = 100500, maxX = -100500, maxY = -100500;
        for (const QPointF &corner : {QPointF(0, 0), QPointF(o.width() - 1, 0), QPointF(o.width() - 1, o.height() - 1),
                                      QPointF(0, o.height() - 1)}) {
            const QPointF q = turn.map(corner);
            minX = std::min(minX, std::trunc(q.x()));
            minY = std::min(minY, std::trunc(q.y()));
            maxX = std::max(maxX, std::trunc(q.x()));
            maxY = std::max(maxY, std::trunc(q.y()));
        }
        // A quarter turn keeps every row and column: the photo's sides swap.
        const bool quarter = std::abs(std::fmod(double(angle), 180.0)) == 90.0;
        // The corner box would be one pixel short here, because it is measured between the first
        // and last pixel: a 400 x 300 photo would give 299 x 399 instead of 300 x 400.
        QImage rotated = quarter ? rotatedBuffers().take(o.height(), o.width())
                                 : rotatedBuffers().take(std::max(1, int(std::abs(maxX - minX))),
                                                         std::max(1, int(std::abs(maxY - minY))));
        renderRotated(angle, o, rotated, fast, doc->scale);
        p.mainImg = rotated;
        p.mainFileImg = rotated;
        doc->images[1] = rotated;
    }
    if (fast && fit) {
        // Labels, stickers and pictures turn with the photo: each stays on its spot of it.
        DecorStack::moveAll(p, carried(delta, oldSize, QSizeF(p.mainImg.size())));
        fitToRotatedImage(doc, delta, oldSize);
    }
}

// Finds a frame of the same proportion that lies inside the turned photo, close to where the old
// one was. It moves the frame towards the centre, lets it grow, and then shrinks it until it fits.
// savedRect is only read, so a frame that had to shrink at one angle can grow back at another.
void Crop::fitToRotatedImage(Document *doc, float delta, const QSizeF &oldSize)
{
    const QImage &main = doc->preset.mainImg;
    const QRectF start = doc->preset.cropPreset.rect;
    double w = start.width(), h = start.height();
    QPointF centre = carried(delta, oldSize, QSizeF(main.size())).map(start.center());
    const float k = float(h) / float(w);
    auto frame = [&] { return QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h); };
    const QPointF target(main.rect().center());
    // Each round covers a larger share of the remaining way: 1 percent, then 2 percent of the
    // rest, and so on. Round 100 covers all of it, so the frame ends at the picture's centre at
    // the latest.
    for (int i = 1; i <= 100; ++i) {
        if (insideRotatedImage(doc, frame()))
            break;
        centre += (target - centre) * (i / 100.0);
    }
    QRectF f = frame();
    const double dk = double(k);
    // Grows about the centre in steps of 4 pixels in width and 4 * dk in height, which keeps the
    // proportion: 300 x 200 becomes 304 x 202.7. The loop stops one step after leaving the photo
    // or passing the saved size; the next loop takes back a step that left the photo.
    while (insideRotatedImage(doc, f) && f.width() <= savedRect.width() && f.height() <= savedRect.height())
        f = QRectF(f.x() - 2, f.y() - 2 * dk, f.width() + 4, f.height() + 4 * dk);
    // Never below 1 pixel: a tall frame's height shrinks by 4k a step.
    while (!insideRotatedImage(doc, f) && f.width() > 20 && f.height() > 20 && f.width() - 4 >= 1
           && f.height() - 4 * dk >= 1)
        f = QRectF(f.x() + 2, f.y() + 2 * dk, f.width() - 4, f.height() - 4 * dk);
    doc->preset.cropPreset.rect = f;
}

void Crop::rotateAndUpdate(float angle)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    // The order matters: the picture is turned first, then handed to the GL views, and the view is
    // fitted last, because the turn may have changed the picture's size.
    rotateImage(angle, true, true);
    handOverToGpu(doc);
    const int mode = engine->mode();
    const float mul = mode == 1 ? fitFactor : (mode == 2 || mode == 20) ? Engine::ToolFitMultiplier : 0.99f;
    engine->fitInViewUpd(mul, true);
}

void Crop::rotate()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    // Renders again at the stored angle. With fit off, the frame and the decorations stay where
    // they are.
    rotateImage(doc->preset.cropPreset.angle, true, false);
    handOverToGpu(doc);
}

void Crop::restore()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    if (!doc->preset.cropPreset.isValid()) {
        reset();
        return;
    }
    // The stored frame becomes the size limit for later fitting, as if the user had just drawn it.
    savedRect = doc->preset.cropPreset.rect;
    if (cropWidget)
        cropWidget->setPreset(doc->preset);
    doc->preset.mainImg = doc->preset.originImg;
    doc->preset.mainFileImg = doc->preset.originImg;
    // fast is off, so the picture is rendered smoothly and the stored frame is not fitted again.
    rotateImage(doc->preset.cropPreset.angle, false, true);
    handOverToGpu(doc);
}

void Crop::reset()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    // Ends a drag in progress even when there is no document, so that a later mouse move is not
    // taken as part of it.
    pressed = false;
    if (!doc)
        return;
    Preset defaults;
    defaults.cropPreset.rect = QRectF(doc->preset.originImg.rect());
    savedRect = defaults.cropPreset.rect;
    if (cropWidget)
        cropWidget->setPreset(defaults);
    // Labels, stickers and pictures turn back with the photo.
    if (engine->mode() == 1 && doc->preset.cropPreset.angle != 0.0f)
        DecorStack::moveAll(doc->preset, carried(-doc->preset.cropPreset.angle, QSizeF(doc->preset.mainImg.size()),
                                                 QSizeF(doc->preset.originImg.size())));
    // Must follow the move above, which still needs the old angle and the size of the turned
    // picture.
    doc->preset.cropPreset = defaults.cropPreset;
    doc->preset.mainImg = doc->preset.originImg;
    doc->preset.mainFileImg = doc->preset.originImg;
    handOverToGpu(doc);
    if (engine->mode() == 1)
        engine->fitInView(0.99f);
}

void Crop::releaseBuffers()
{
    rotatedBuffers().clear();
    reducedBuffers().clear();
}

void Crop::crop() { crop(false); }

// Replaces the working images with the part of the turned photo inside the frame. recrop takes the
// stored frame exactly as it is; otherwise edges that nearly touch the picture's border are first
// moved onto it and the frame is stored again.
void Crop::crop(bool recrop)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    Preset &p = doc->preset;
    // Starts again from originImg in full quality. This also undoes an earlier cut, so the frame
    // always refers to the whole turned photo and not to a picture already cropped.
    rotateImage(p.cropPreset.angle, false, true);
    QRectF r = p.cropPreset.rect;
    double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    if (!recrop) {
        const float sv = doc->scale;
        // The tolerance is in image pixels and grows as the view gets smaller: at a scale of 0.25
        // it is 8.
        const float tol = sv <= 1.0f ? 2.0f / sv : 2.0f * sv;
        const float W = float(p.mainImg.width()), H = float(p.mainImg.height());
        const QPair<int, int> ratio = currentRatio();
        if (!(ratio.first == -1 && ratio.second == 0)) {
            // A chosen proportion stays: the frame moves onto a near border, keeping its size.
            if (std::abs(float(x)) < tol)
                x = 0;
            else if (std::abs(float(x + w) - (W - 1)) < tol)
                x = std::max(0.0, double(W) - w);
            if (std::abs(float(y)) < tol)
                y = 0;
            else if (std::abs(float(y + h) - (H - 1)) < tol)
                y = std::max(0.0, double(H) - h);
        } else {
            if (std::abs(float(x)) < tol) {
                // The width takes up the shift before x is cleared, so the right edge stays put: x
                // = 3, w = 97 becomes x = 0, w = 100.
                w += x;
                x = 0;
            }
            if (std::abs(float(y)) < tol) {
                h += y;
                y = 0;
            }
            // Uses x as corrected above. With W = 1000, x = 0 and w = 997, the right edge is 2
            // from the last column, and at a tolerance of 8 the width becomes 1000.
            if (std::abs(float(x + w) - (W - 1)) < tol)
                w = double(W) - x;
            if (std::abs(float(y + h) - (H - 1)) < tol)
                h = double(H) - y;
        }
        p.cropPreset.rect = QRectF(x, y, w, h);
    }
    // At least one pixel: a sub-pixel frame would leave no working image.
    const QSize cut(std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h))));
    // The row copy below counts three bytes per pixel, so the source has to be RGB888.
    const QImage source = p.mainImg.format() == QImage::Format_RGB888 ? p.mainImg
                                                                       : p.mainImg.convertToFormat(QImage::Format_RGB888);
    const QPoint at(int(std::lround(x)), int(std::lround(y)));
    QImage out;
    if (at.isNull() && cut == source.size()) {
        out = source; // the whole image: shared, not copied
    } else {
        // The working image at (-x, -y), rows copied where it covers the cut.
        out = QImage(cut, QImage::Format_RGB888);
        // Only the overlap with the source is copied; the rest keeps the background. With at.x() =
        // -2 and a cut 100 wide, source columns 0 to 97 go to columns 2 to 99. Without any overlap
        // the rectangle is empty, and the loop does not run.
        const QRect covered = QRect(at, out.size()).intersected(source.rect());
        if (covered.size() != out.size())
            out.fill(Background);
        for (int row = covered.top(); row <= covered.bottom(); ++row)
            std::memcpy(out.scanLine(row - at.y()) + (covered.left() - at.x()) * 3,
                        source.constScanLine(row) + covered.left() * 3, size_t(covered.width()) * 3);
    }
    p.mainImg = out;
    p.mainFileImg = out;
    p.croppedFileImg = out;
    // The turned picture is no longer needed once the cut exists; this drops the document's
    // reference to it before the pools are emptied.
    doc->images[1] = QImage();
    // Inside the tool the buffers serve the next turn; the tool's completion frees them.
    if (engine->mode() != 1)
        releaseBuffers();
    // The cut's top-left corner is the new origin, so in this mode the decorations shift by the
    // frame's position to stay on the same spot of the photo.
    if (engine->mode() == 1)
        DecorStack::moveAll(p, QTransform::fromTranslate(-x, -y));
}

// Works on the two given images and touches no document. The caller must pass a to that already
// has its size: it is painted on directly, and for a turned photo it also sets the size of the
// intermediate picture.
void Crop::cropOne(QImage &from, QImage &to, CropPreset preset)
{
    // Shares the pixels of from; a turn puts a newly rendered image in its place, so from itself
    // is only read.
    QImage source = from;
    if (preset.angle != 0.0f) {
        source = QImage(to.size(), QImage::Format_RGB888);
        renderRotated(preset.angle, from, source, false);
    }
    QPainter painter(&to);
    painter.fillRect(preset.rect, Background);
    painter.drawImage(-preset.rect.topLeft(), source);
}
