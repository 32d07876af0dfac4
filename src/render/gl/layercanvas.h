#pragma once
// Paints image layers into a picture that matches the view's working
// framebuffers pixel for pixel: image coordinates are shifted by the frame's
// origin and scaled by the view scale.
#include <QImage>
#include <QPointF>

class LayerCanvas
{
public:
    LayerCanvas(QImage *target, float viewScale, const QPointF &frameOrigin);

    // Clears the target to 0 and draws first, then second when it is not null,
    // each at its position in image coordinates.
    void render(const QImage &first, const QPointF &firstPosition, const QImage &second = QImage(),
                const QPointF &secondPosition = QPointF());

private:
    QImage *target;
    float viewScale;
    QPointF frameOrigin;
};
