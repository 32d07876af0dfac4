/*
 * Paints one or two images through a single scaled QPainter, so both layers share one coordinate
 * system.
 */
#include "render/gl/layercanvas.h"

#include <QPainter>

LayerCanvas::LayerCanvas(QImage *target_, float viewScale_, const QPointF &frameOrigin_)
    : target(target_)
    , viewScale(viewScale_)
    , frameOrigin(frameOrigin_)
{
}

void LayerCanvas::render(const QImage &first, const QPointF &firstPosition, const QImage &second,
                         const QPointF &secondPosition)
{
    if (!target || target->isNull())
        return;
    target->fill(0);
    QPainter painter(target);
    // Scales positions as well: at scale 0.5 with origin (100, 0), an image at (300, 0) starts at
    // x = 100.
    painter.scale(viewScale, viewScale);
    painter.drawImage(firstPosition - frameOrigin, first);
    if (!second.isNull())
        painter.drawImage(secondPosition - frameOrigin, second);
    painter.end();
}
