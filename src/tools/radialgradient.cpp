/*
 * Creates, selects, moves, resizes and turns ellipse regions with the mouse and draws their
 * outlines and markers. The ellipse is stored unrotated in image coordinates with its angle beside
 * it, while hit tests run in device pixels after the point has been turned back into the ellipse's
 * frame. A press picks a handle or arms a creation, moves apply the change step by step from
 * lastPos, and the release puts the rectangle in order. The mouse handlers do nothing until
 * drawOverlay has stored the widget in view.
 */
#include "tools/radialgradient.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "platform/screenscale.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTransform>
#include <QVector2D>
#include <QWidget>

#include <cmath>

namespace {

constexpr float HandleReach = 15.0f;
// The inside test stops this far inside the outline; the turning band reaches
// HandleReach beyond that.
constexpr float InsideMargin = 3.75f;

// The corners keep their order, so an ellipse dragged left or up gives a box of negative width or
// height. Its centre is still right, but sizes need std::abs.
QRectF viewBox(const RegionPreset &r, const Document *doc)
{
    const QPointF a = doc->transform.map(r.ellipse.topLeft());
    const QPointF b = doc->transform.map(r.ellipse.bottomRight());
    return QRectF(a, b);
}

// x^2/a^2 + y^2/b^2 <= 1, false when a half-axis is not positive.
bool insideEllipse(const QPointF &l, float a, float b)
{
    if (!(a > 0.0f && b > 0.0f))
        return false;
    return float(l.x() * l.x()) / (a * a) + float(l.y() * l.y()) / (b * b) <= 1.0f;
}

} // namespace

RadialGradient::RadialGradient(QObject *parent)
    : Graduated(parent)
{
    const QImage marker(QStringLiteral(":/icons/resources/icons/frameMarker.png"));
    if (!marker.isNull()) {
        const float s = screenScaleFactor();
        frameMarkerImage = marker.scaled(qRound(marker.width() * s), qRound(marker.height() * s), Qt::KeepAspectRatio,
                                         Qt::SmoothTransformation);
    }
    const QPixmap arrow(QStringLiteral(":/icons/resources/icons/rotateArrow.png"));
    rotateCursor = arrow.isNull() ? QCursor(Qt::CrossCursor) : QCursor(arrow);
}

QPointF RadialGradient::localPoint(QPointF p, const RegionPreset *region, Document *doc) const
{
    if (!region || !doc)
        return p;
    const QPointF c = viewBox(*region, doc).center();
    const QPointF o = doc->transform.map(QPointF(0, 0));
    const QPointF oPlus(std::max(o.x(), 0.0), std::max(o.y(), 0.0));
    // The offset from the box centre is corrected by the mapped image origin and the view
    // rectangle's corner, which cancel out when equal. Turning by the negative angle then undoes
    // the ellipse's rotation: at 90 degrees a point 50 below the centre becomes (50, 0), the place
    // of the right edge handle.
    const QPointF q = p - c - oPlus + doc->viewRect.topLeft();
    return QTransform().rotate(-region->rotate).map(q);
}

RadialGradient::EllipseHandle RadialGradient::handleAt(QPointF p)
{
    Document *doc = Engine::instance()->currentDocument();
    RegionPreset *r = selectedRegion();
    if (!doc || !r)
        return NoEllipseHandle;
    const QPointF l = localPoint(p, r, doc);
    const QRectF box = viewBox(*r, doc);
    const float w = float(box.width()), h = float(box.height());
    auto near = [&](float x, float y) { return QVector2D(float(l.x()) - x, float(l.y()) - y).length() < HandleReach; };
    // The edge handles are tested first because they sit on the outline, where the inside test or
    // the turning band would otherwise claim the point.
    if (near(-w / 2, 0))
        return LeftEdge;
    if (near(0, -h / 2))
        return TopEdge;
    if (near(w / 2, 0))
        return RightEdge;
    if (near(0, h / 2))
        return BottomEdge;
    // Half-axes from the box's own size: a box still being dragged left or up has a
    // negative size, and an ellipse of 7.5 px or less across has no inside.
    const float a = std::abs(w) / 2 - InsideMargin, b = std::abs(h) / 2 - InsideMargin;
    if (insideEllipse(l, a, b))
        return MoveHandle;
    // For a box of 200 x 100 the inside has half-axes 96.25 and 46.25 and the band reaches 111.25
    // and 61.25. The clamp to zero gives a tiny ellipse a band of at least HandleReach.
    if (insideEllipse(l, std::max(a, 0.0f) + HandleReach, std::max(b, 0.0f) + HandleReach))
        return RotateRing;
    return NoEllipseHandle;
}

RegionPreset *RadialGradient::regionAt(QPointF p)
{
    Document *doc = Engine::instance()->currentDocument();
    QVector<RegionPreset> *list = regions(doc);
    if (!list)
        return nullptr;
    for (int i = 0; i < list->size(); ++i) {
        // Testing through at() does not detach the list; the writable reference is taken just for
        // a hit. Where markers overlap, the earliest region in the list wins.
        if (QVector2D(localPoint(p, &list->at(i), doc)).length() < HandleReach)
            return &(*list)[i];
    }
    return nullptr;
}

Qt::CursorShape RadialGradient::edgeCursor(EllipseHandle handle, float rotate)
{
    // Indexed by the enum from MoveHandle to BottomEdge, so RotateRing and NoEllipseHandle must
    // not be passed in. Angles count clockwise from the top: the left edge at rotate 0 gives 90
    // and a horizontal cursor, the top edge at rotate 45 gives 45 and the rising diagonal.
    static const float offsets[] = {0, 90, 270, 0, 180};
    int e = int(rotate + offsets[handle]) % 360;
    if (e < 0)
        e += 360;
    static const Qt::CursorShape shapes[] = {Qt::SizeBDiagCursor, Qt::SizeHorCursor, Qt::SizeFDiagCursor,
                                             Qt::SizeVerCursor};
    if (!(e > 22.5f && e <= 337.5f))
        return Qt::SizeVerCursor;
    return shapes[(int(std::ceil((e - 22.5f) / 45.0f)) - 1) % 4];
}

void RadialGradient::mousePressEvent(QMouseEvent *event, Document *)
{
    if (!event || !view)
        return;
    pressBegin(event);
    const QPointF p = lastPos;
    // A hit on a centre marker changes the selection first, because handleAt looks at the selected
    // region alone.
    if (RegionPreset *hit = regionAt(p))
        selectRegion(hit);
    if (RegionPreset *r = selectedRegion()) {
        selectRegion(r);
        ellipseHandle = handleAt(p);
        if (ellipseHandle == MoveHandle)
            view->setCursor(Qt::ClosedHandCursor);
        else if (ellipseHandle == NoEllipseHandle)
            pendingCreate = creating = true;
    } else {
        // The press just arms the creation. mouseMoveEvent adds the region once the cursor is more
        // than HandleReach away, so a plain click adds none.
        pendingCreate = creating = true;
    }
    emit compute();
}

void RadialGradient::mouseMoveEvent(QMouseEvent *event, Document *doc)
{
    if (!event || !view)
        return;
    const QPoint p = devicePos(event);
    const QPoint q = lastPos;
    if (QVector2D(pressPos - p).length() > HandleReach) {
        if (pendingCreate) {
            if (RegionPreset *r = addRegion())
                selectRegion(r);
            pendingCreate = false;
        }
        RegionPreset *r = selectedRegion();
        if (r && pressed && creating) {
            const QPointF c0 = mapToImage(pressPos, doc), c1 = mapToImage(p, doc);
            // The press point is the centre and the cursor a corner, so the opposite corner is the
            // mirror image: centre (100, 100) and cursor (130, 120) give top left (70, 80) and
            // size 60 x 40.
            const QPointF topLeft = 2 * c0 - c1;
            r->ellipse = QRectF(topLeft, QSizeF(c1.x() - topLeft.x(), c1.y() - topLeft.y()));
            emit compute();
        }
    }
    RegionPreset *r = selectedRegion();
    if (pressed && ellipseHandle != NoEllipseHandle && r && doc) {
        const float scale = doc->scale > 0 ? doc->scale : 1.0f;
        const QPointF d = (localPoint(p, r, doc) - localPoint(q, r, doc)) / scale;
        QRectF &e = r->ellipse;
        switch (ellipseHandle) {
        case MoveHandle: e.translate(mapToImage(p, doc) - mapToImage(q, doc)); break;
        // The width changes by twice the step so that the centre, the pivot of the rotation, stays
        // put: x 10 and width 100 moved by 5 become x 15 and width 90, with the centre still at
        // 60.
        case LeftEdge: e.setRect(e.x() + d.x(), e.y(), e.width() - 2 * d.x(), e.height()); break;
        case RightEdge: e.setRect(e.x() - d.x(), e.y(), e.width() + 2 * d.x(), e.height()); break;
        case TopEdge: e.setRect(e.x(), e.y() + d.y(), e.width(), e.height() - 2 * d.y()); break;
        case BottomEdge: e.setRect(e.x(), e.y() - d.y(), e.width(), e.height() + 2 * d.y()); break;
        case RotateRing: {
            const QPointF g = e.center();
            // angleTo counts counterclockwise from 0 to 360, and measuring from the new line to
            // the old one makes a clockwise drag positive. A small turn back arrives as, say, 358:
            // from 10 that gives 368, which the wrap below brings to 8.
            const float a = float(QLineF(mapToImage(p, doc), g).angleTo(QLineF(mapToImage(q, doc), g)));
            float turned = r->rotate + a;
            if (turned > 180)
                turned -= 360;
            if (turned < -180)
                turned += 360;
            r->rotate = turned;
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
            const RegionPreset *sel = selectedRegion();
            const EllipseHandle h = handleAt(p);
            switch (h) {
            case MoveHandle: view->setCursor(Qt::OpenHandCursor); break;
            case RotateRing: view->setCursor(rotateCursor); break;
            case NoEllipseHandle: setToolCursor(); break;
            default: view->setCursor(edgeCursor(h, sel ? sel->rotate : 0.0f)); break;
            }
        }
        if (Engine::useGpu())
            emit compute();
    }
    lastPos = p;
}

void RadialGradient::mouseReleaseEvent(QMouseEvent *event, Document *)
{
    if (!event || !view)
        return;
    ellipseHandle = NoEllipseHandle;
    releaseEnd();
    // A drag past the centre leaves a negative width or height; normalizing swaps the edges
    // without moving the outline.
    if (RegionPreset *r = selectedRegion())
        r->ellipse = r->ellipse.normalized();
    emit compute();
}

void RadialGradient::drawOverlay(QPainter &painter, QWidget *widget, Document *doc)
{
    view = widget;
    QVector<RegionPreset> *list = regions(doc);
    if (!widget || !list)
        return;
    const float s = screenScaleFactor();
    // Fetched before the loop because selectedRegion can detach the list, which would change the
    // addresses compared with it below.
    const RegionPreset *selected = selectedRegion();
    painter.save();
    const QTransform base = painter.transform();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const RegionPreset &r : qAsConst(*list)) {
        const QRectF box = viewBox(r, doc);
        const QPointF c = box.center();
        // Starting from the base transform keeps one region's rotation from carrying over into the
        // next.
        painter.setTransform(base);
        painter.scale(1.0 / s, 1.0 / s);
        painter.translate(c);
        painter.rotate(r.rotate);
        painter.translate(-c);
        if (&r != selected) {
            drawCentred(painter, normalMarker, c);
            continue;
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 0, 0, darkLineAlpha), darkLineWidth * s));
        painter.drawEllipse(box);
        painter.setPen(QPen(QColor(255, 255, 255, lightLineAlpha), lightLineWidth * s));
        painter.drawEllipse(box);
        if (ellipseHandle == NoEllipseHandle && !creating) {
            drawCentred(painter, activeMarker, c);
            for (const QPointF &m : {QPointF(box.left(), c.y()), QPointF(c.x(), box.top()),
                                     QPointF(box.right(), c.y()), QPointF(c.x(), box.bottom())})
                drawCentred(painter, frameMarkerImage, m);
        }
    }
    painter.restore();
    if (widget->cursor().shape() == Qt::BlankCursor && !Engine::instance()->spaceHeld)
        setToolCursor();
}
