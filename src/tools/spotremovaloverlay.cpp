// The overlay of the region tools: outlines, source arrows and markers of the
// regions, the mask of a region the pointer rests on, the stroke being painted
// and the brush cursor. Everything is drawn in device pixels.
#include "tools/spotremoval.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "platform/screenscale.h"

#include <QCursor>
#include <QLineF>
#include <QPainter>
#include <QWidget>

namespace {

// The point lies on the path itself, not at the centre of its box. An empty path gives (0, 0), so
// its marker or arrow end lands in the view's device origin.
QPointF midpoint(const QPainterPath &path) { return path.isEmpty() ? QPointF() : path.pointAtPercent(0.5); }

} // namespace

// Strokes the same contour twice, a grey line of 2·s under a coloured one of s. At a scale factor
// of 2 that is 4 pixels under 2, which leaves a grey rim of 1 pixel on either side.
void SpotRemoval::drawOutline(QPainter &p, const QPainterPath &path, const QColor &color) const
{
    const float s = screenScaleFactor();
    // Merges overlapping subpaths, so that lines inside the shape are not stroked.
    const QPainterPath simple = path.simplified();
    p.setBrush(Qt::NoBrush);
    QPen pen{QColor(Qt::gray)};
    pen.setWidthF(2.0 * s);
    p.setPen(pen);
    p.drawPath(simple);
    pen.setColor(color);
    pen.setWidthF(s);
    p.setPen(pen);
    p.drawPath(simple);
}

void SpotRemoval::drawMarker(QPainter &p, const QImage &marker, const QPointF &centre) const
{
    if (marker.isNull())
        return;
    // Integer halves keep the offset whole: a marker 15 or 16 pixels wide starts 7 pixels left of
    // the centre.
    p.drawImage(QPointF(centre.x() - (marker.width() - 1) / 2, centre.y() - (marker.height() - 1) / 2), marker);
}

void SpotRemoval::drawMaskPreview(QPainter &p, const RegionPreset &r, const QTransform &t) const
{
    const QRectF box = t.map(r.bound).boundingRect();
    const int w = qRound(box.width()), h = qRound(box.height());
    if (w <= 0 || h <= 0 || r.mask.isNull())
        return;
    QImage preview(w, h, QImage::Format_RGBA8888);
    preview.fill(Qt::red);
    // The alpha channel must have the preview's exact size, so the mask is stretched to the box
    // without keeping its proportions.
    preview.setAlphaChannel(r.mask.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    p.setOpacity(0.5);
    p.drawImage(box.topLeft(), preview);
    // Sets full opacity rather than the earlier value; callers must not rely on an opacity of
    // their own.
    p.setOpacity(1.0);
}

void SpotRemoval::drawLink(QPainter &p, const RegionPreset &r, const QTransform &t) const
{
    link.drawLink(&p, midpoint(t.map(r.pathCopy)), midpoint(t.map(r.path)));
}

void SpotRemoval::drawUi(QPainter &painter, QWidget *widget, Document *doc)
{
    // Stored before the check, so a null widget also clears view.
    view = widget;
    if (!widget || !doc)
        return;
    Engine *engine = Engine::instance();
    const float s = screenScaleFactor();
    // Qt reports the cursor in logical pixels; the regions are compared in device pixels. At a
    // factor of 1.5, x = 101 becomes 151.5 and rounds to 152.
    const QPointF local = QPointF(widget->mapFromGlobal(QCursor::pos())) * s;
    const QPointF c(qRound(local.x()), qRound(local.y()));
    const int mode = engine->mode();
    const bool spot = mode == 12;
    const bool brushLike = mode == 13 || mode == 14;
    const bool markers = markersVisible();
    const QTransform &t = doc->transform;

    painter.save();
    // Cancels the screen scale, so coordinates mapped by the document's transform can be drawn as
    // they are.
    painter.scale(1.0 / s, 1.0 / s);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QVector<RegionPreset> *list = regions(doc);
    RegionPreset *selected = selectedRegion();

    if (list && spot && !markers) {
        if (selected) {
            drawOutline(painter, t.map(selected->bound), Qt::white);
            drawOutline(painter, t.map(selected->boundCopy), Qt::lightGray);
            if (!painting)
                drawLink(painter, *selected, t);
        }
        hoveredRegion = nullptr;
    } else if (list) {
        // Where regions overlap, the last in the list wins. Spot removal tests the outline, the
        // brushes a distance below 15 device pixels from the stroke's midpoint.
        int hovered = -1;
        for (int i = 0; i < list->size(); ++i) {
            const RegionPreset &r = list->at(i);
            const QPointF mid = midpoint(t.map(r.path));
            if (spot && t.map(r.bound).contains(c))
                hovered = i;
            if (brushLike && QLineF(c, mid).length() < 15.0)
                hovered = i;
            if (i != selectedIndex && markers)
                drawMarker(painter, inactiveMarker, mid);
        }
        if (spot && pressed)
            hovered = -1;
        // Selecting above may have detached the list: take the region again.
        RegionPreset *h = hovered >= 0 ? &(*list)[hovered] : nullptr;
        // The comparison with h is by address, so both pointers must come from the same storage of
        // the list.
        selected = selectedRegion();
        const qint64 now = clock ? clock() : 0;
        if (h && h != selected) {
            const QPointF mid = midpoint(t.map(h->path));
            if (brushLike) {
                // hoveredRegion is updated only further down, so the first paint over a region
                // fails this test and merely starts the wait.
                if (hoveredRegion == h && markers && now - hoverStart > HoverPreviewMs) {
                    drawMaskPreview(painter, *h, t);
                    drawMarker(painter, underMarker, mid);
                }
            } else {
                drawOutline(painter, t.map(h->boundCopy), Qt::lightGray);
                if (markers)
                    drawMarker(painter, underMarker, mid);
                drawOutline(painter, t.map(h->bound), Qt::white);
                if (markers)
                    drawMarker(painter, inactiveMarker, midpoint(t.map(h->pathCopy)));
                drawLink(painter, *h, t);
            }
            if (selected && markers && !painting)
                drawMarker(painter, activeMarker, midpoint(t.map(selected->path)));
        } else if (selected && !painting) {
            const QPainterPath mapped = t.map(selected->path);
            // Stroke length is measured on screen: with brush size 20 at scale 0.5, a stroke must
            // exceed 30 device pixels to get its marker.
            const double longEnough = 3.0 * double(selected->brushPreset.size) * double(doc->scale);
            if (spot)
                drawOutline(painter, t.map(selected->bound), Qt::white);
            // For the selected region the wait starts near the midpoint too, since hoveredRegion
            // is set from the 15 pixel test; being inside the outline is not enough.
            if (brushLike && markers && t.map(selected->bound).contains(c) && hoveredRegion == selected
                && now - hoverStart > HoverPreviewMs)
                drawMaskPreview(painter, *selected, t);
            if (spot)
                drawOutline(painter, t.map(selected->boundCopy), Qt::lightGray);
            if (markers && mapped.length() > longEnough)
                drawMarker(painter, activeMarker, midpoint(mapped));
            if (spot) {
                const QPainterPath source = t.map(selected->pathCopy);
                if (markers && source.length() > longEnough)
                    drawMarker(painter, activeMarker, midpoint(source));
                drawLink(painter, *selected, t);
            }
        }
        // Moving within one region keeps the start time; leaving it or pressing a button makes the
        // wait begin anew.
        if (h && !pressed) {
            if (hoveredRegion != h) {
                hoveredRegion = h;
                hoverStart = now;
            }
        } else {
            hoveredRegion = nullptr;
        }
    }

    const QImage &overlay = doc->images[StrokeOverlaySlot];
    // The overlay serves as the alpha of a white image drawn at the device origin without the
    // document's transform, so it must already be in view pixels.
    if (pressed && painting && !draggedRegion && !overlay.isNull()) {
        QImage stroke(overlay.size(), QImage::Format_ARGB32);
        stroke.fill(Qt::white);
        stroke.setAlphaChannel(overlay);
        painter.setOpacity(0.6);
        painter.drawImage(QPointF(0, 0), stroke);
        painter.setOpacity(1.0);
    }

    // The brush cursor stands in for a hidden system cursor. It needs no region list, as this runs
    // outside the list's branches.
    if (widget->cursor().shape() == Qt::BlankCursor && !engine->spaceHeld && !engine->colorPicking) {
        const float onScreen = doc->preset.regionSettings.brushPreset.size * doc->scale;
        brush.drawCursor(&painter, c, spot || onScreen < 5.0f, true);
    }
    painter.restore();
}
