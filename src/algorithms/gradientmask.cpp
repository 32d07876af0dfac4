/*
 * Paints a region's mask into a caller-supplied image as opaque grey levels, either along a line
 * or over a rotated ellipse. Both renderers map the region's points through the transform and
 * subtract the offset to reach the target's own pixels, then approximate a half-cosine falloff
 * with 20 stops. A null target is left alone.
 */
#include "algorithms/gradientmask.h"

#include "presets/records/regionpreset.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>

namespace {
QColor grey(int g)
{
    return QColor(g, g, g, 255);
}
}

void renderLinearGradientMask(QImage &target, const RegionPreset &region, const QTransform &transform,
                              const QPointF &offset)
{
    if (target.isNull())
        return;
    const QPointF a = transform.map(region.startPoint) - offset;
    const QPointF b = transform.map(region.finishPoint) - offset;
    QLinearGradient gradient(a, b);
    gradient.setSpread(QGradient::PadSpread);
    for (int i = 0; i < 20; ++i) {
        // Falls from 255 at i = 0 through 127 at i = 10 to 1 at i = 19, so black needs its own
        // stop at 1.0.
        const int g = int((std::cos(float(i) * 3.1415f * 0.05f) * 0.5f + 0.5f) * 255.0f);
        gradient.setColorAt(i * 0.05, grey(g));
    }
    gradient.setColorAt(1.0, grey(0));
    target.fill(0);
    QPainter painter(&target);
    painter.fillRect(target.rect(), QBrush(gradient));
}

void renderRadialGradientMask(QImage &target, const RegionPreset &region, const QTransform &transform,
                              const QPointF &offset)
{
    if (target.isNull())
        return;
    const QRectF &el = region.ellipse;
    // Feather also widens the ellipse: at 100, a width of 200 gains 20 on each side.
    const float e = float(region.feather * (el.width() * 0.1) * 0.01);
    const float f = float(region.feather * (el.height() * 0.1) * 0.01);
    const QRectF outer(el.x() - e, el.y() - f, el.width() + 2 * e, el.height() + 2 * f);
    const QPointF p1 = transform.map(outer.topLeft()) - offset;
    const QPointF p2 = transform.map(outer.bottomRight()) - offset;
    const QPointF c = (p1 + p2) / 2;
    const qreal dx = p2.x() - p1.x();
    const qreal dy = p2.y() - p1.y();
    target.fill(0);
    // dx divides below; the target is already cleared when this returns.
    if (dx == 0.0 || !std::isfinite(dx) || !std::isfinite(dy))
        return;
    QRadialGradient gradient(c, dx / 2);
    // Feather 0 gives 0.99, a thin edge; 100 gives 0.01, a falloff over nearly the whole radius.
    const float inner = float(0.99 - region.feather * 0.0098);
    gradient.setColorAt(0.0, region.invert ? grey(0) : grey(255));
    for (int i = 0; i < 20; ++i) {
        int g = int((std::cos(float(i) * 3.1415f * 0.05263158f) * 0.5f + 0.5f) * 255.0f);
        if (region.invert)
            g = 255 - g;
        const qreal pos = (1.0f - inner) * 0.05263158f * float(i) + inner * 0.999f;
        // A feather above about 101 makes inner negative, and Qt ignores stops outside 0 to 1.
        gradient.setColorAt(qBound<qreal>(0.0, pos, 1.0), grey(g));
    }
    gradient.setColorAt(1.0, region.invert ? grey(255) : grey(0));
    QPainter painter(&target);
    // Points pass through these in reverse: the circle is squashed to dy / dx about c, then
    // rotated.
    painter.translate(c);
    painter.rotate(region.rotate);
    painter.scale(1.0, dy / dx);
    painter.translate(-c);
    painter.fillRect(QRect(QPoint(-1000000, -1000000), QPoint(999999, 999999)), QBrush(gradient));
}
