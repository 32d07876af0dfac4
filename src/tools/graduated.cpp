/*
 * Handles the mouse and the overlay of a two-point gradient region; the region list and the
 * selection come from the base class. Points are stored in image coordinates and mapped to the
 * view for hit tests and drawing, then mapped back when a drag changes them. A press picks a
 * handle or arms the creation of a region, moves edit the selected region and emit compute, and
 * the release clears the drag state. The mouse handlers ignore events while view is null, and
 * drawOverlay records the widget there.
 */
#include "tools/graduated.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "platform/screenscale.h"
#include "tools/radialgradient.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTransform>
#include <QVector2D>
#include <QWidget>

#include <cmath>

namespace {

// In view pixels: the grab distance of markers and lines, and also how far a press must travel
// before a drag creates or stretches a new region.
constexpr float HandleReach = 15.0f;

// A zero vector gives a null point instead of a division by zero; callers test isNull to detect a
// gradient whose ends coincide.
QPointF unit(const QPointF &v)
{
    const double len = std::hypot(v.x(), v.y());
    return len > 0 ? v / len : QPointF();
}

} // namespace

// The cross product of the line's direction and the vector to the point, divided by the line's
// length. For point (3, 4) and the line (0, 0)-(10, 0) it is |3 * 0 - 4 * 10| / 10 = 4.
float distanceToLine(QPointF point, QLineF line)
{
    const double len = line.length();
    if (!(len > 0))
        return float(QLineF(point, line.p1()).length());
    const double cross = (point.x() - line.x1()) * (line.y2() - line.y1())
                         - (point.y() - line.y1()) * (line.x2() - line.x1());
    return float(std::abs(cross) / len);
}

Graduated::Graduated(QObject *parent)
    : SpotRemoval(parent)
{
}

// The getters hold no document: they take the address of the list inside whichever document is
// passed, so one tool serves them all.
void Graduated::install(Engine *engine)
{
    auto *graduated = new Graduated(engine);
    graduated->setRegionsGetter([](Document *d) { return &d->preset.graduatedPreset; });
    engine->setCanvasTool(CanvasSlot::Graduated, graduated);
    auto *radial = new RadialGradient(engine);
    radial->setRegionsGetter([](Document *d) { return &d->preset.radialPreset; });
    engine->setCanvasTool(CanvasSlot::RadialGradient, radial);
}

QPointF Graduated::toView(const QPointF &imagePoint, const Document *doc)
{
    return doc ? doc->transform.map(imagePoint) : imagePoint;
}

// On false the two output points are left untouched, so the caller must not read them.
bool Graduated::viewEnds(const RegionPreset *r, const Document *doc, QPointF *s, QPointF *f) const
{
    if (!r || !doc)
        return false;
    *s = toView(r->startPoint, doc);
    *f = toView(r->finishPoint, doc);
    return true;
}

void Graduated::applyPreset(Document *doc)
{
    if (RegionPreset *r = selectedRegion())
        copyRegionSettings(r, doc, false);
}

// Solves (x - q.x) * u.x + (y - q.y) * u.y = 0 at two opposite view edges. Dividing by u.y only
// when it exceeds 0.5 keeps near-vertical lines from blowing up; otherwise u.x of a unit vector is
// at least 0.86. With q = (100, 50), u = (0.6, 0.8) and w = 500 the ends are (0, 125) and (500,
// -250).
QLineF Graduated::crossLine(QPointF q, QPointF u) const
{
    const float s = screenScaleFactor();
    const double w = view ? view->width() * s : 0.0;
    const double h = view ? view->height() * s : 0.0;
    if (std::abs(u.y()) > 0.5) {
        return QLineF(0, float(q.y() + u.x() * q.x() / u.y()), float(w), float(q.y() - u.x() * (w - q.x()) / u.y()));
    }
    if (u.x() == 0.0) // no direction: a gradient whose ends coincide
        return QLineF(q, q);
    return QLineF(float(q.x() + u.y() * q.y() / u.x()), 0, float(q.x() - u.y() * (h - q.y()) / u.x()), float(h));
}

// The order decides overlaps. The centre comes first because the middle line runs through it, and
// it needs no direction, so a region with coinciding ends can still be grabbed there. Where lines
// lie closer than the reach, start wins over middle and middle over finish.
Graduated::GradientHandle Graduated::handleAt(QPointF p)
{
    Document *doc = Engine::instance()->currentDocument();
    QPointF s, f;
    if (!viewEnds(selectedRegion(), doc, &s, &f))
        return NoHandle;
    const QPointF m = (s + f) / 2;
    if (QVector2D(m - p).length() < HandleReach)
        return CentreHandle;
    const QPointF d = unit(s - f);
    if (d.isNull())
        return NoHandle;
    if (distanceToLine(p, crossLine(s, d)) < HandleReach)
        return StartLine;
    if (distanceToLine(p, crossLine(m, d)) < HandleReach)
        return MiddleLine;
    if (distanceToLine(p, crossLine(f, d)) < HandleReach)
        return FinishLine;
    return NoHandle;
}

// The result points into the document's list, so it must not be kept across a change that adds or
// removes regions.
RegionPreset *Graduated::regionAt(QPointF p)
{
    Document *doc = Engine::instance()->currentDocument();
    QVector<RegionPreset> *list = regions(doc);
    if (!list)
        return nullptr;
    for (int i = 0; i < list->size(); ++i) {
        const RegionPreset &r = list->at(i);
        const QPointF m = (toView(r.startPoint, doc) + toView(r.finishPoint, doc)) / 2;
        if (QVector2D(m - p).length() < HandleReach)
            return &(*list)[i];
    }
    return nullptr;
}

void Graduated::pressBegin(QMouseEvent *event)
{
    setHistogramUpdates(false);
    pressed = true;
    lastPos = pressPos = devicePos(event);
}

// Counterpart of pressBegin: it turns the histogram updates back on and must run for each press
// that turned them off.
void Graduated::releaseEnd()
{
    setHistogramUpdates(true);
    pressed = creating = pendingCreate = false;
    pressPos = QPoint(-100, -100);
    if (view && view->cursor().shape() == Qt::ClosedHandCursor)
        view->setCursor(Qt::OpenHandCursor);
}

void Graduated::mousePressEvent(QMouseEvent *event, Document *)
{
    if (!event || !view)
        return;
    pressBegin(event);
    const QPointF p = lastPos;
    // Selecting comes before handleAt, which looks only at the selected region; a press on another
    // region's marker can thus drag it at once.
    if (RegionPreset *hit = regionAt(p)) {
        selectRegion(hit);
        emit compute();
    }
    activeHandle = handleAt(p);
    switch (activeHandle) {
    case StartLine:
    case FinishLine:
    case CentreHandle: view->setCursor(Qt::ClosedHandCursor); break;
    case MiddleLine: break;
    // Nothing is added yet: the region appears in mouseMoveEvent once the pointer has left the
    // reach, so a plain click creates none.
    default: pendingCreate = creating = true; break;
    }
}

void Graduated::mouseMoveEvent(QMouseEvent *event, Document *doc)
{
    if (!event || !view)
        return;
    const QPoint p = devicePos(event);
    const QPoint q = lastPos;
    // Moving back inside this distance leaves the finish point where it last was.
    if (QVector2D(pressPos - p).length() > HandleReach) {
        if (pendingCreate) {
            if (RegionPreset *r = addRegion()) {
                selectRegion(r);
                r = selectedRegion();
                // Both ends start at the press position; the finish point follows the pointer from
                // this same event on.
                r->startPoint = r->finishPoint = mapToImage(pressPos, doc);
            }
            pendingCreate = false;
        }
        RegionPreset *r = selectedRegion();
        if (r && pressed && creating) {
            r->finishPoint = mapToImage(p, doc);
            emit compute();
        }
    }
    RegionPreset *r = selectedRegion();
    if (pressed && activeHandle != NoHandle && r) {
        QPointF s, f;
        viewEnds(r, doc, &s, &f);
        switch (activeHandle) {
        case CentreHandle: {
            // Subtracting two mapped points cancels the view's offset and leaves the drag in image
            // units at the current zoom.
            const QPointF delta = mapToImage(p, doc) - mapToImage(q, doc);
            r->startPoint += delta;
            r->finishPoint += delta;
            break;
        }
        case StartLine:
        case FinishLine: {
            // Turns the gradient's axis onto +x, so move.x() is the part of the drag along the
            // axis and sideways motion is dropped. For an axis pointing straight down (angle 270)
            // a drag of (3, 10) gives 10.
            const QPointF move = QTransform().rotate(QLineF(s, f).angle()).map(QPointF(p - q));
            const int v = qRound(move.x());
            const QPointF e = unit(f - s);
            if (activeHandle == StartLine)
                r->startPoint = mapToImage(s + v * e, doc);
            else
                r->finishPoint = mapToImage(f + v * e, doc);
            break;
        }
        case MiddleLine: {
            const QPointF m = (s + f) / 2;
            // angleTo counts counter-clockwise while rotate turns clockwise on screen, so the
            // angle is taken from the new position to the old one. Dragging from right of the
            // centre to below it gives 90, which turns the right side downwards. The midpoint and
            // the length stay the same.
            const float a = float(QLineF(p, m).angleTo(QLineF(q, m)));
            const QTransform rot = QTransform().rotate(a);
            r->startPoint = mapToImage(m + rot.map(s - m), doc);
            r->finishPoint = mapToImage(m + rot.map(f - m), doc);
            setAxisCursor();
            break;
        }
        default: break;
        }
        emit compute();
    }
    if (!pressed) {
        if (regionAt(p)) {
            view->setCursor(Qt::OpenHandCursor);
        } else {
            switch (handleAt(p)) {
            case MiddleLine: setAxisCursor(); break;
            case NoHandle: setToolCursor(); break;
            default: view->setCursor(Qt::OpenHandCursor); break;
            }
        }
    }
    lastPos = p;
}

void Graduated::mouseReleaseEvent(QMouseEvent *event, Document *)
{
    if (!event || !view)
        return;
    activeHandle = NoHandle;
    releaseEnd();
    emit compute();
}

void Graduated::drawCentred(QPainter &p, const QImage &image, const QPointF &centre) const
{
    // The integer division keeps the offset whole: a marker 15 or 16 pixels wide is shifted by 7.
    if (!image.isNull())
        p.drawImage(centre - QPointF((image.width() - 1) / 2, (image.height() - 1) / 2), image);
}

// The wider dark line goes first and the thinner light one over it, leaving a dark rim that shows
// on bright areas. Opacity 205 with the default alphas gives 160 for dark and 205 for light.
void Graduated::drawCrossLine(QPainter *painter, QLineF line, int opacity) const
{
    const float s = screenScaleFactor();
    painter->setPen(QPen(QColor(0, 0, 0, darkAlpha(opacity)), darkLineWidth * s));
    painter->drawLine(line);
    painter->setPen(QPen(QColor(255, 255, 255, lightAlpha(opacity)), lightLineWidth * s));
    painter->drawLine(line);
}

void Graduated::drawUi(QWidget *widget, Document *document)
{
    if (!widget)
        return;
    QPainter painter(widget);
    drawOverlay(painter, widget, document);
}

void Graduated::drawOverlay(QPainter &painter, QWidget *widget, Document *doc)
{
    view = widget;
    QVector<RegionPreset> *list = regions(doc);
    if (!widget || !list)
        return;
    const float s = screenScaleFactor();
    painter.save();
    // Makes one painter unit a device pixel, the unit crossLine uses for the view's size.
    painter.scale(1.0 / s, 1.0 / s);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const RegionPreset *selected = selectedRegion();
    for (const RegionPreset &r : qAsConst(*list)) {
        QPointF a, b;
        viewEnds(&r, doc, &a, &b);
        const QPointF m = (a + b) / 2;
        if (&r == selected) {
            const QPointF d = unit(a - b);
            if (!d.isNull()) {
                // The falling opacity from start to finish shows the gradient's direction.
                drawCrossLine(&painter, crossLine(a, d), 255);
                drawCrossLine(&painter, crossLine(m, d), 205);
                drawCrossLine(&painter, crossLine(b, d), 155);
            }
            drawCentred(painter, activeMarker, m);
        } else {
            drawCentred(painter, normalMarker, m);
        }
    }
    painter.restore();
    if (widget->cursor().shape() == Qt::BlankCursor && !Engine::instance()->spaceHeld)
        setToolCursor();
}

// The cross is drawn once and kept. Its arms run from 1 to 13 and meet at 7, which is also where
// Qt puts the hot spot of a 15 pixel cursor given -1, -1.
void Graduated::setToolCursor()
{
    if (toolCursorImage.isNull()) {
        toolCursorImage = QImage(15, 15, QImage::Format_ARGB32);
        toolCursorImage.fill(0);
        QPainter p(&toolCursorImage);
        const int end = toolCursorImage.width() - 2;
        for (const QPen &pen : {QPen(Qt::white, 3), QPen(Qt::black, 1)}) {
            p.setPen(pen);
            p.drawLine(1, 7, end, 7);
            p.drawLine(7, 1, 7, end);
        }
    }
    if (view)
        view->setCursor(QCursor(QPixmap::fromImage(toolCursorImage), -1, -1));
}

// Sectors are 45 degrees wide, centred on the multiples of 45, and opposite directions share a
// shape. Angle 90 gives ceil(67.5 / 45) - 1 = 1, the vertical cursor; 225 gives 4, which wraps to
// 0 like 45. The negated test also sends NaN to the horizontal cursor.
Qt::CursorShape Graduated::axisCursor(float a)
{
    static const Qt::CursorShape shapes[] = {Qt::SizeBDiagCursor, Qt::SizeVerCursor, Qt::SizeFDiagCursor,
                                             Qt::SizeHorCursor};
    if (!(a > 22.5f && a <= 337.5f))
        return Qt::SizeHorCursor;
    const int sector = int(std::ceil((a - 22.5f) / 45.0f)) - 1; // 0 for (22.5, 67.5]
    return shapes[sector % 4];
}

void Graduated::setAxisCursor()
{
    Document *doc = Engine::instance()->currentDocument();
    QPointF s, f;
    if (!view || !viewEnds(selectedRegion(), doc, &s, &f))
        return;
    view->setCursor(axisCursor(float(QLineF(s, f).angle())));
}
