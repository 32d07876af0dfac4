/*
 * Turns size, feather and opacity into a radial gradient and uses it to stamp strokes, fill single
 * dabs and render a preview image; the same radii shape the cursor. setParameters must come first,
 * since the radii start at 0 and the gradient is still unset. Painting ignores the screen scale,
 * which affects only the pen and the cursor line widths and marks.
 */
#include "engine/brushdab.h"

#include "core/floatcast.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>

using FloatCast::truncInt;

namespace {
// Bounds on the work of one stroke, so that a damaged file (a tiny brush on a
// long path, a huge brush on a zigzag) cannot stall the painter: stamps closer
// than this add nothing visible, and past the budgets they are spread out.
constexpr double kMinStep = 0.05;
constexpr double kMaxStamps = double(1 << 22);
constexpr double kMaxStampPixels = double(qint64(1) << 33);
}

BrushDab::BrushDab(bool scaleByScreen)
    : m_scaleByScreen(scaleByScreen)
{
}

// Also 1 when scaling is off, or when there is no GUI application or primary screen.
float BrushDab::scale() const
{
    // The factor only sizes cursor pens, which are drawn on the GUI thread; masks
    // painted by worker threads never ask the screen.
    const auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!m_scaleByScreen || !app || QThread::currentThread() != app->thread())
        return 1.0f;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? float(screen->devicePixelRatio()) : 1.0f;
}

void BrushDab::setParameters(float size, float feather, float opacity, bool invert)
{
    const float s = scale();
    m_opacity = opacity;
    // stop is the share of the radius that keeps full strength: feather 50 gives 0.75, feather 100
    // gives 0.5. Below 0.5 it stays at 0.9975, the value the formula gives at 0.5, so a thin soft
    // rim remains and the last two colour stops never coincide.
    const float stop = feather < 0.5f ? 0.9975f : (100.0f - feather * 0.5f) / 100.0f;
    m_radius = size;
    m_hardRadius = size * stop;
    m_pen = QPen(QColor(255, 255, 255, 255));
    m_pen.setWidth(truncInt(size * 2.0f * s));
    m_pen.setCapStyle(Qt::RoundCap);
    m_pen.setJoinStyle(Qt::RoundJoin);
    m_gradient = QRadialGradient(QPointF(0, 0), size);
    // Opacity 40 gives grey 102, or 153 when inverted. The rim is black, or white when inverted,
    // so an inverted dab darkens towards its centre.
    const int g = qBound(0, invert ? truncInt(255.0f - opacity * 255.0f / 100.0f) : truncInt(opacity * 255.0f / 100.0f), 255);
    const QColor grey(g, g, g, 255);
    m_gradient.setColorAt(0.0, grey);
    m_gradient.setColorAt(stop, grey);
    m_gradient.setColorAt(1.0, invert ? QColor(255, 255, 255, 255) : QColor(0, 0, 0, 255));
}

void BrushDab::paintStroke(QPainter *painter, const QPainterPath &path, QPainter::CompositionMode mode) const
{
    if (path.isEmpty() || !painter)
        return;
    painter->save();
    painter->setCompositionMode(mode);
    painter->setRenderHint(QPainter::Antialiasing, true);
    const qreal length = path.length();
    const double side = 2.0 * double(m_radius);
    // The smaller of the two budgets wins. A radius of 1000 covers 4,000,000 pixels a stamp, which
    // allows about 2147 stamps; the usual step of 100 then holds up to a length of about 214,700,
    // and longer paths get wider steps. The inner qMax avoids dividing by a side near 0.
    const double maxStamps = qMin(kMaxStamps, qMax(1.0, kMaxStampPixels / qMax(1.0, side * side)));
    const double step = qMax(qMax(double(0.1f * m_radius), kMinStep), length / maxStamps);
    const QRectF stamp(-m_radius, -m_radius, 2.0 * m_radius, 2.0 * m_radius);
    const QBrush brush(m_gradient);
    auto stampAt = [&](const QPointF &p) {
        // The path is in device coordinates, so each stamp drops the painter's transform, the
        // previous stamp's shift included; restore() brings the caller's back.
        painter->resetTransform();
        painter->translate(p);
        // The square's corners lie beyond the rim and take its colour, as a gradient pads by
        // default. The composition mode must therefore leave the mask alone there, as Lighten does
        // with black.
        painter->fillRect(stamp, brush);
    };
    if (length > 0) {
        // The stamp budget keeps step above the float spacing of t, so t advances.
        for (float t = 0.0f; t < length; t = float(t + step))
            stampAt(path.pointAtPercent(path.percentAtLength(t)));
    }
    // The loop stops short of the end, so the last point gets its own stamp; with length 0 it is
    // the only one.
    stampAt(path.pointAtPercent(1.0));
    painter->resetTransform();
    painter->restore();
}

void BrushDab::fillDab(QPainter *painter, const QRectF &rect) const
{
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_Lighten);
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The gradient is centred on the origin, so the origin moves and the rectangle moves back by
    // as much: for a rectangle 0, 0, 100 x 60 the centre lies at (50, 30).
    painter->translate(rect.width() / 2, rect.height() / 2);
    painter->fillRect(QRectF(rect.x() - rect.width() / 2, rect.y() - rect.height() / 2, rect.width(), rect.height()),
                      QBrush(m_gradient));
    painter->restore();
}

QImage BrushDab::toImage() const
{
    // The extra pixel gives the dab a middle one: radius 10 makes a 21 x 21 image, and radius 0
    // still a valid 1 x 1.
    const int n = truncInt(2.0f * m_radius);
    QImage image(n + 1, n + 1, QImage::Format_Grayscale8);
    image.fill(0);
    QPainter painter(&image);
    painter.translate(m_radius, m_radius);
    painter.fillRect(QRectF(-m_radius, -m_radius, 2.0 * m_radius, 2.0 * m_radius), QBrush(m_gradient));
    painter.end();
    return image;
}

void BrushDab::drawRing(QPainter *painter, const QPointF &centre, float r, const QColor &dark,
                        const QColor &light) const
{
    // The light circle goes on last, between two dark ones, so the ring shows on bright and dark
    // photos. At scale 4 and r = 20 the dark circles have radii 23 and 17. The painter's pen and
    // brush stay changed; drawCursor restores them.
    const float lw = 0.75f * scale();
    auto circle = [&](int q) { painter->drawEllipse(QRectF(centre.x() - q, centre.y() - q, 2.0 * q, 2.0 * q)); };
    QPen pen(dark);
    pen.setWidthF(lw);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    circle(truncInt(r + lw));
    circle(truncInt(r - lw));
    pen.setColor(light);
    painter->setPen(pen);
    circle(truncInt(r));
}

void BrushDab::drawCursor(QPainter *painter, const QPointF &centre, bool withMarks, bool withInnerRing) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // Halving, converting to int and doubling keeps the radius even, so the ring grows in steps of
    // two pixels; drawCursorLines repeats this so that its ticks meet the ring.
    const int outer = 2 * truncInt(m_radius / 2.0f);
    const int inner = 2 * truncInt(m_hardRadius / 2.0f);
    drawRing(painter, centre, float(outer), QColor(0, 0, 0, 75), QColor(255, 255, 255, 100));
    if (withInnerRing)
        drawRing(painter, centre, float(inner), QColor(0, 0, 0, 100), QColor(255, 255, 255, 150));
    if (withMarks)
        drawCursorLines(painter, centre);
    painter->restore();
}

void BrushDab::drawCursorLines(QPainter *painter, const QPointF &centre) const
{
    const float s = scale();
    const float k = 3.0f * s;
    const float w = s;
    const int outer = 2 * truncInt(m_radius / 2.0f);
    const int inner = 2 * truncInt(m_hardRadius / 2.0f);
    // Half a pixel moves the lines from pixel edges to pixel centres.
    const QPointF c = centre + QPointF(0.5, 0.5);
    // Each tick straddles the outer ring: at scale 2 and outer = 20, k is 6 and the ticks run from
    // 17 to 23.
    const int i = truncInt(float(outer) - k / 2.0f);
    const int o = truncInt(float(outer) + k / 2.0f);
    const int arm = truncInt(k);

    auto lines = [&](const QPen &pen) {
        painter->setPen(pen);
        // The centre cross is left out when the hard core is too small to hold it clearly.
        if (inner > 10) {
            painter->drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
            painter->drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
        }
        painter->drawLine(QPointF(c.x() + o, c.y()), QPointF(c.x() + i, c.y()));
        painter->drawLine(QPointF(c.x() - o, c.y()), QPointF(c.x() - i, c.y()));
        painter->drawLine(QPointF(c.x(), c.y() + o), QPointF(c.x(), c.y() + i));
        painter->drawLine(QPointF(c.x(), c.y() - o), QPointF(c.x(), c.y() - i));
    };
    // The dark lines are twice as wide and drawn first, so they stay visible as an edge around the
    // light ones.
    QPen darkPen(QColor(0, 0, 0, 150));
    darkPen.setWidthF(2.0 * w);
    lines(darkPen);
    QPen lightPen(QColor(255, 255, 255, 255));
    lightPen.setWidth(truncInt(w));
    lines(lightPen);
}
