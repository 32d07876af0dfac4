/*
 * Draws composition guides into a rectangle in device pixels. drawGuide picks the figure by type
 * and turns it into straight lines, which go through drawGuideLine, or into the arcs of the golden
 * spiral. Both kinds lay a translucent light stroke over a wider translucent dark one, so the
 * guide stands out on bright and dark photos alike. Pen widths follow the screen scale factor, and
 * no state is kept between calls.
 */
#include "tools/cropguides.h"

#include "platform/screenscale.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace {
const QColor GuideDark(0, 0, 0, 85);
const QColor GuideLight(255, 255, 255, 85);

// The fractions run from the left and top edges. With a width of 300, 0.3333 puts a vertical line
// about 100 pixels in.
void drawFractions(QPainter *painter, const QRectF &r, float a, float b)
{
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    for (float f : {a, b}) {
        drawGuideLine(painter, QPointF(x + double(f) * w, y), QPointF(x + double(f) * w, y + h));
        drawGuideLine(painter, QPointF(x, y + double(f) * h), QPointF(x + w, y + double(f) * h));
    }
}

// A pass draws a quarter ellipse in the golden part of the remaining rectangle and then cuts that
// part off: left, top, right, bottom in turn. A width of 100 loses 61.8 and keeps 38.2. An arc
// ends where the one before it began, so changing the order of states breaks the curve.
void drawSpiral(QPainter *painter, const QRectF &r)
{
    const float s = screenScaleFactor();
    const double g = 0.618034, gr = 0.381966;
    double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    // A portrait frame starts by cutting its height, any other its width, so the longer side is
    // divided first.
    int state = w < h ? 3 : 0;
    QPen dark(GuideDark, 2.0 * double(s), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    QPen light(GuideLight, double(s), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setBrush(Qt::NoBrush);
    for (int i = 0; i < 13; ++i) {
        QRectF arc;
        int start = 0;
        switch (state) {
        case 0:
            arc = QRectF(x, y, 2 * g * w, 2 * h);
            start = 90;
            x += g * w;
            w -= g * w;
            break;
        case 1:
            arc = QRectF(x - w, y, 2 * w, 2 * g * h);
            start = 0;
            y += g * h;
            h -= g * h;
            break;
        case 2:
            arc = QRectF(x + gr * w - g * w, y - h, 2 * g * w, 2 * h);
            start = 270;
            w -= g * w;
            break;
        default:
            arc = QRectF(x, y + gr * h - g * h, 2 * w, 2 * g * h);
            start = 180;
            h -= g * h;
            break;
        }
        // The dark pen is twice as wide and must come first; the light one then leaves a dark rim
        // on both sides. Qt takes arc angles in sixteenths of a degree.
        for (const QPen &pen : {dark, light}) {
            painter->setPen(pen);
            painter->drawArc(arc, start * 16, 90 * 16);
        }
        state = (state + 1) % 4;
    }
}
} // namespace

void drawGuideLine(QPainter *painter, const QPointF &p1, const QPointF &p2)
{
    const float s = screenScaleFactor();
    const QPointF d = p1 - p2;
    const double len = std::hypot(d.x(), d.y());
    // Equal end points would divide by zero; a null direction merely drops the sideways offset.
    const QPointF e = len > 0 ? d / len : QPointF();
    const QPointF n(e.y() * double(s) / 2, -e.x() * double(s) / 2);
    QPen pen(GuideDark, double(s));
    painter->setPen(pen);
    painter->drawLine(p1 + n, p2 + n);
    painter->drawLine(p1 - n, p2 - n);
    pen.setColor(GuideLight);
    painter->setPen(pen);
    painter->drawLine(p1, p2);
}

void drawGuideGrid(QPainter *painter, const QRectF &r)
{
    const int g = int(50 * screenScaleFactor());
    // A zero step would keep the loops below from ending.
    if (g <= 0)
        return;
    // Taking the remainder by two steps puts a line on the centre: width 430 with step 50 starts
    // at 15 and reaches 215.
    for (int x = int(r.x() + std::fmod(r.width(), 2.0 * g) / 2); x < r.x() + r.width(); x += g)
        drawGuideLine(painter, QPointF(x, r.y()), QPointF(x, r.y() + r.height()));
    for (int y = int(r.y() + std::fmod(r.height(), 2.0 * g) / 2); y < r.y() + r.height(); y += g)
        drawGuideLine(painter, QPointF(r.x(), y), QPointF(r.x() + r.width(), y));
}

void drawGuide(QPainter *painter, int type, const QRectF &r)
{
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    switch (type) {
    case GuideThirds:
        drawFractions(painter, r, 0.3333f, 0.6666f);
        break;
    case GuideGrid:
        drawGuideGrid(painter, r);
        break;
    case GuideDiagonal:
        // The lines leave the corners at 45 degrees, so they span a square on the shorter side.
        if (w < h) {
            drawGuideLine(painter, QPointF(x, y), QPointF(x + w, y + w));
            drawGuideLine(painter, QPointF(x + w, y), QPointF(x, y + w));
            drawGuideLine(painter, QPointF(x, y + h), QPointF(x + w, y + h - w));
            drawGuideLine(painter, QPointF(x + w, y + h), QPointF(x, y + h - w));
        } else {
            drawGuideLine(painter, QPointF(x, y), QPointF(x + h, y + h));
            drawGuideLine(painter, QPointF(x + w, y), QPointF(x + w - h, y + h));
            drawGuideLine(painter, QPointF(x, y + h), QPointF(x + h, y));
            drawGuideLine(painter, QPointF(x + w, y + h), QPointF(x + w - h, y));
        }
        break;
    case GuideTriangle: {
        const double sum = w * w + h * h;
        // Position along the main diagonal of the perpendicular's foot from the top right corner:
        // 400 by 300 gives 0.64, the point (256, 192). The bottom left corner uses 1 - t.
        const double t = sum > 0 ? w * w / sum : 0.0;
        drawGuideLine(painter, QPointF(x, y), QPointF(x + w, y + h));
        drawGuideLine(painter, QPointF(x, y + h), QPointF(x + w - t * w, y + h - t * h));
        drawGuideLine(painter, QPointF(x + w, y), QPointF(x + t * w, y + t * h));
        break;
    }
    case GuideGoldenRatio:
        drawFractions(painter, r, 0.618034f, 0.381966f);
        break;
    case GuideGoldenSpiral:
        drawSpiral(painter, r);
        break;
    default:
        break;
    }
}
