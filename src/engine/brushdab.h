#pragma once
// Soft circular brush made of a radial gradient: stamps strokes into masks and
// draws the circular brush cursor on the overlay.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRadialGradient>
#include <QRectF>

class BrushDab
{
public:
    // scaleByScreen: the cursor pens grow with the screen scale; the painted
    // dabs never do.
    explicit BrushDab(bool scaleByScreen);

    // size: outer radius in pixels; feather 0 (hard) .. 100 (soft); opacity in percent.
    void setParameters(float size, float feather, float opacity, bool invert);
    // Stamps the dab along path (device coordinates) every tenth of the radius
    // and once at its end.
    void paintStroke(QPainter *painter, const QPainterPath &path, QPainter::CompositionMode mode) const;
    // One gradient fill in Lighten composition.
    void fillDab(QPainter *painter, const QRectF &rect) const;
    // The dab alone as an 8-bit greyscale image.
    QImage toImage() const;

    void drawRing(QPainter *painter, const QPointF &centre, float r, const QColor &dark, const QColor &light) const;
    void drawCursor(QPainter *painter, const QPointF &centre, bool withMarks, bool withInnerRing) const;
    // The cross and ticks of the cursor without its rings.
    void drawCursorLines(QPainter *painter, const QPointF &centre) const;

    float radius() const { return m_radius; }
    float hardRadius() const { return m_hardRadius; }
    float opacity() const { return m_opacity; }
    const QPen &pen() const { return m_pen; }
    const QRadialGradient &gradient() const { return m_gradient; }

private:
    float scale() const;

    QRadialGradient m_gradient;
    float m_radius = 0.0f;
    float m_hardRadius = 0.0f;
    float m_opacity = 0.0f;
    QPen m_pen;
    bool m_scaleByScreen;
};
