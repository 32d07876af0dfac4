/*
 * Paints and hit-tests the overlay's link arrows, frame handles and circle-built selections.
 * LinkArrow and FrameHandles take their sizes through screenFactor, which is 1 when scaling is
 * off. A frame's hitTest and draw both work from the same rectangle and marker position, so what
 * is drawn is also what can be grabbed. For selections, a press picks the shape under the pointer,
 * the moves that follow stamp circles into it or into a new one, and the release ends the stroke.
 */
#include "engine/overlayshapes.h"

#include "core/floatcast.h"
#include "platform/screenscale.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cmath>
#include <functional>

using FloatCast::truncInt;

namespace {

float screenFactor(bool scaleByScreen) { return scaleByScreen ? screenScaleFactor() : 1.0f; }

// The point at distance t from a towards b, t clamped to the segment.
QPointF along(const QPointF &a, const QPointF &b, float length, float t)
{
    // Coincident ends would divide by zero below, so the start point stands for the whole segment.
    if (length <= 0.0f)
        return a;
    // The clamp keeps a gap that is longer than the segment from overshooting: length 40 and t 50
    // give b itself.
    t = std::max(0.0f, std::min(length, t));
    return a + (b - a) * (t / length);
}

QImage scaledIcon(const QString &path, float s)
{
    const QImage img(path);
    // A null image is handed back as it is, and factor 1 skips the resampling, which would only
    // cost sharpness.
    if (img.isNull() || s == 1.0f)
        return img;
    return img.scaled(QSize(qRound(img.width() * s), qRound(img.height() * s)), Qt::KeepAspectRatio,
                      Qt::SmoothTransformation);
}

// Top-left corner that centres an image of size on q.
QPointF centredOn(const QImage &image, const QPointF &q)
{
    // The integer division keeps the offset a whole number of pixels: widths 9 and 10 both move
    // the corner left by 4.
    return q - QPointF((image.width() - 1) / 2, (image.height() - 1) / 2);
}

QPoint rounded(const QPointF &p) { return QPoint(qRound(p.x()), qRound(p.y())); }

} // namespace

// ---- LinkArrow

LinkArrow::LinkArrow(bool scaleByScreen)
    : m_scaleByScreen(scaleByScreen)
{
}

float LinkArrow::scale() const { return screenFactor(m_scaleByScreen); }

// Changes the painter's pen and brush without restoring them; both callers wrap it in save and
// restore.
void LinkArrow::drawHead(QPainter *painter, const QPointF &tip, const QPointF &back, float s) const
{
    const QPointF d = back - tip;
    const double len = std::hypot(d.x(), d.y());
    if (len < 1e-6) // direction undefined
        return;
    // Rounding may push the quotient just past 1, where acos gives NaN, hence the clamp. Since
    // acos covers only half a turn, the sign of d.y picks the other half. For an arrow pointing
    // right, theta is pi, and with h = 10 the two corners land at (-8.66, -5) and (-8.66, 5) from
    // the tip.
    double theta = std::acos(std::max(-1.0, std::min(1.0, d.x() / len)));
    if (d.y() >= 0)
        theta = 2 * M_PI - theta;
    const double h = double(m_headLength) * s;
    const QPointF c1 = tip + QPointF(h * std::sin(theta + M_PI / 3), h * std::cos(theta + M_PI / 3));
    const QPointF c2 = tip + QPointF(h * std::sin(theta + 2 * M_PI / 3), h * std::cos(theta + 2 * M_PI / 3));
    // At scale 1 the width truncates to 0, which Qt strokes as a one-pixel cosmetic line.
    painter->setPen(QPen(QColor(100, 100, 100), truncInt(s * 0.5f)));
    painter->setBrush(QColor(255, 255, 255));
    const QPointF corners[3] = {tip, c1, c2};
    painter->drawPolygon(corners, 3);
}

// Strokes a wide dark shaft, then the head, then a narrower white shaft on top, so that a dark rim
// stays visible on both sides. With length 100, gap 10, head 5 and scale 1, the shaft runs from 10
// to 87.5 and the tip sits at 90.
void LinkArrow::drawLink(QPainter *painter, const QPointF &from, const QPointF &to) const
{
    const float s = scale();
    const float length = float(QLineF(from, to).length());
    if (length < 3 * m_gap)
        return;
    const QPointF a = along(from, to, length, m_gap * s);
    const QPointF b = along(from, to, length, length - m_gap * s);
    // Length 30 with gap 10 passes the check above, yet at scale 1.5 both ends fall on 15.
    if (QLineF(a, b).length() < 1e-6) // the ends coincide: no direction to draw
        return;
    // Stopping half a head length before the tip lets the shaft end inside the triangle instead of
    // poking through its point.
    const QPointF c = along(from, to, length, length - m_gap * s - s * m_headLength / 2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(QColor(100, 100, 100), truncInt((m_lineWidth + 1) * s)));
    painter->drawLine(a, c);
    drawHead(painter, b, a, s);
    painter->setPen(QPen(QColor(255, 255, 255), truncInt(s * m_lineWidth)));
    painter->drawLine(a, c);
    painter->restore();
}

// Has no minimum length; for coincident ends both points are the start, and drawHead returns
// without painting.
void LinkArrow::draw(QPainter *painter, const QPointF &from, const QPointF &to) const
{
    const float s = scale();
    const float length = float(QLineF(from, to).length());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    drawHead(painter, along(from, to, length, length - m_gap * s), along(from, to, length, m_gap * s), s);
    painter->restore();
}

// ---- FrameHandles

FrameHandles::FrameHandles()
    : FrameHandles(screenScaleFactor() != 0.0f)
{
}

// QPixmap and QCursor need a running QGuiApplication, so no object may be built before it. The two
// marker images are scaled once here, while positions and reach ask for the factor on each call.
FrameHandles::FrameHandles(bool scaleByScreen)
    : m_scaleByScreen(scaleByScreen)
{
    const float s = scale();
    const QPixmap arrow(QStringLiteral(":/icons/resources/icons/rotateArrow.png"));
    rotateCursor = QCursor(arrow, arrow.width() / 2, arrow.height() / 2);
    rotateMarkerImage = scaledIcon(QStringLiteral(":/icons/resources/icons/frameRotateMarker.png"), s);
    markerImage = scaledIcon(QStringLiteral(":/icons/resources/icons/frameMarker.png"), s);
}

float FrameHandles::scale() const { return screenFactor(m_scaleByScreen); }

QPointF FrameHandles::markerPoint(const QRectF &rect) const
{
    return QPointF(rect.x() + rect.width() / 2, rect.y() - 27 * scale());
}

bool FrameHandles::near(const QPointF &a, const QPointF &p) const
{
    return QLineF(a, p).length() < 10 * scale();
}

// Splits the circle into eight sectors of about 45 degrees, opposite ones sharing a cursor. The
// vertical cursor is the default for whatever the tests below leave over, around 0 and 180.
void FrameHandles::setResizeCursor(QWidget *widget, float angle)
{
    if (!widget)
        return;
    // The remainder keeps the sign of the angle, so -45 has to become 315 to find its diagonal
    // sector.
    int a = truncInt(angle) % 360;
    if (a < 0)
        a += 360;
    Qt::CursorShape shape = Qt::SizeVerCursor;
    if ((a >= 23 && a <= 67) || (a >= 203 && a <= 247))
        shape = Qt::SizeBDiagCursor;
    else if ((a >= 68 && a <= 112) || (a >= 248 && a <= 292))
        shape = Qt::SizeHorCursor;
    else if ((a >= 113 && a <= 157) || (a >= 293 && a <= 337))
        shape = Qt::SizeFDiagCursor;
    widget->setCursor(shape);
}

// The first match wins: rotation marker, corners, edge midpoints if wanted, the inside, then the
// rest. Without a widget the answer is None, whatever lies under p.
int FrameHandles::hitTest(const QRectF &r, const QPointF &p, QWidget *widget, bool grabbing, float angle,
                          bool withEdges) const
{
    if (!widget)
        return None;
    if (rotateMarker && near(markerPoint(r), p)) {
        widget->setCursor(rotateCursor);
        return Rotate;
    }
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    // Clockwise from the top left, in the order of the Handle enum, because the index is returned
    // as the handle code.
    const QPointF points[8] = {{x, y},         {x + w / 2, y},     {x + w, y}, {x + w, y + h / 2},
                               {x + w, y + h}, {x + w / 2, y + h}, {x, y + h}, {x, y + h / 2}};
    const float turns[8] = {-45, 0, 45, 90, 135, 180, -135, -90};
    // The first pass visits the even codes, the corners, and the second the odd ones, the edges.
    // On a small frame where their reach overlaps, the corner therefore wins.
    for (int pass = 0; pass < (withEdges ? 2 : 1); ++pass)
        for (int code = pass; code < 8; code += 2)
            if (near(points[code], p)) {
                setResizeCursor(widget, angle + turns[code]);
                return code;
            }
    if (r.contains(p)) {
        widget->setCursor(grabbing ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
        return Inside;
    }
    if (rotateMarker) {
        widget->setCursor(Qt::ArrowCursor);
        return None;
    }
    widget->setCursor(rotateCursor);
    return Rotate;
}

// Draws the outline twice, dark and then white shifted by one pixel, so it stands out on light and
// dark pictures alike. Marker images come last to cover the line ends. Edge midpoints are left to
// drawMarkers, which goes with a hitTest that has withEdges set.
void FrameHandles::draw(QPainter *painter, const QRectF &r) const
{
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const QPointF m = markerPoint(r);
    QPen pen(QColor(50, 50, 50, 200), 1.5 * screenScaleFactor(), Qt::DashLine);
    auto edges = [&](double d) {
        painter->drawLine(QPointF(x + d, y + 1 + d), QPointF(x + w + d, y + d));
        painter->drawLine(QPointF(x + w + 1 + d, y + d), QPointF(x + w + d, y + h + d));
        painter->drawLine(QPointF(x + w + d, y + h - 1 + d), QPointF(x + d, y + h + d));
        painter->drawLine(QPointF(x - 1 + d, y + h + d), QPointF(x + d, y + d));
    };
    painter->save();
    painter->setPen(pen);
    if (rotateMarker)
        painter->drawLine(QPointF(x + w / 2 + 0.01, y + 0.01), m);
    edges(0);
    pen.setColor(QColor(255, 255, 255, 200));
    painter->setPen(pen);
    if (rotateMarker)
        painter->drawLine(QPointF(x + w / 2 + 1.5, y + 1), QPointF(m.x() + 0.5, m.y()));
    edges(1);
    for (const QPointF &corner : {r.topLeft(), QPointF(x + w, y), QPointF(x + w, y + h), QPointF(x, y + h)})
        painter->drawImage(centredOn(markerImage, corner), markerImage);
    if (rotateMarker)
        painter->drawImage(centredOn(rotateMarkerImage, m), rotateMarkerImage);
    painter->restore();
}

void FrameHandles::drawMarkers(QPainter *painter, const QRectF &r) const
{
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    for (const QPointF &mid : {QPointF(x + w / 2, y), QPointF(x + w, y + h / 2), QPointF(x + w / 2, y + h),
                               QPointF(x, y + h / 2)})
        painter->drawImage(centredOn(markerImage, mid), markerImage);
}

// ---- SelectionShape

SelectionShape::SelectionShape()
    : centreIcon(QStringLiteral(":/selectionCenter.png"))
{
}

// The mask is repainted from the complete path each time, so circles added before the mask was
// assigned appear in it too. Path and mask share the same coordinates.
void SelectionShape::addCircle(const QPointF &centre, float r)
{
    path.addEllipse(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r));
    if (m_mask.isNull())
        return;
    QPainter painter(&m_mask);
    painter.fillRect(m_mask.rect(), QColor(0, 0, 0, 255));
    painter.setBrush(QColor(255, 255, 255, 255));
    painter.drawPath(path);
}

// Shifts the path by the vector from p to its centre: centre (50, 50) and p (40, 45) move it by
// (10, 5). The mask keeps its pixels until the next addCircle.
void SelectionShape::offsetFrom(const QPointF &p)
{
    path.translate(path.boundingRect().center() - p);
}

// The thin lighter stroke lies on the wider dark one. The callback must draw with this painter and
// leave its pen alone.
static void drawDashedTwice(QPainter *painter, const std::function<void()> &shape)
{
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QColor(100, 100, 100), 2, Qt::DashLine));
    shape();
    painter->setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
    shape();
    painter->restore();
}

void SelectionShape::draw(QPainter *painter) const
{
    drawDashedTwice(painter, [&] { painter->drawPath(path); });
    painter->drawImage(centredOn(centreIcon, path.boundingRect().center()), centreIcon);
}

// ---- SelectionShapeBrush

int SelectionShapeBrush::indexAt(const QPointF &p) const
{
    // Later shapes are drawn over earlier ones by a caller going through the list in order, so the
    // search starts at the end.
    for (int i = shapes.size() - 1; i >= 0; --i)
        if (shapes[i].contains(p))
            return i;
    return -1;
}

// The pointer leads into the vector's storage, so it must not be kept across an append.
SelectionShape *SelectionShapeBrush::shapeAt(const QPointF &p)
{
    const int i = indexAt(p);
    return i >= 0 ? &shapes[i] : nullptr;
}

// Only selects; on empty ground current becomes -1, and a click without a move adds no shape.
void SelectionShapeBrush::mousePressEvent(QMouseEvent *event)
{
    current = indexAt(rounded(event->localPos()));
    pressed = true;
}

void SelectionShapeBrush::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed)
        return;
    const QPointF p = rounded(event->localPos());
    // Besides an empty-ground press, this also catches an index left too high after the public
    // list was shortened.
    if (!currentShape()) {
        shapes.append(SelectionShape());
        current = shapes.size() - 1;
    }
    shapes[current].addCircle(p, radius);
}

void SelectionShapeBrush::drawCursor(QPainter *painter, const QPointF &p) const
{
    drawDashedTwice(painter, [&] { painter->drawEllipse(p, radius, radius); });
}
