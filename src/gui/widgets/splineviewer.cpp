/*
 * Turns a set of draggable control points into a smooth curve, drawn in the widget and readable as
 * 256 numbers. Mouse presses and moves edit m_points and m_selected, then request a repaint and
 * emit changed. Both paintEvent and values go through sampleCurve, which sorts and merges a copy
 * of the points and evaluates the segments from naturalCubicSpline. Points are in widget pixels,
 * so the result of values depends on the current height.
 */
#include "gui/widgets/splineviewer.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

QVector<CubicSegment> naturalCubicSpline(const QVector<double> &xs, const QVector<double> &ys)
{
    const int n = std::min(xs.size(), ys.size()) - 1;
    if (n < 1)
        return {};
    QVector<double> h(n), alpha(n + 1, 0.0), l(n + 1, 1.0), mu(n + 1, 0.0), z(n + 1, 0.0);
    QVector<double> b(n), c(n + 1, 0.0), d(n);
    for (int i = 0; i < n; ++i)
        h[i] = xs[i + 1] - xs[i];
    for (int i = 1; i < n; ++i)
        alpha[i] = 3.0 * (ys[i + 1] - ys[i]) / h[i] - 3.0 * (ys[i] - ys[i - 1]) / h[i - 1];
    // Forward elimination of the tridiagonal system for the c coefficients. For the points (0, 0),
    // (1, 1), (2, 0), alpha[1] is -6, l[1] is 4 and z[1] is -1.5.
    for (int i = 1; i < n; ++i) {
        l[i] = 2.0 * (xs[i + 1] - xs[i - 1]) - h[i - 1] * mu[i - 1];
        mu[i] = h[i] / l[i];
        z[i] = (alpha[i] - h[i - 1] * z[i - 1]) / l[i];
    }
    QVector<CubicSegment> segments(n);
    // Back substitution runs from the end because c[j] needs c[j + 1]. c[n] stays 0, and z[0] and
    // mu[0] are 0, so the curvature vanishes at both ends. In the same example c[1] is -1.5,
    // giving b[0] = 1.5 and d[0] = -0.5, and the first segment reaches y = 1 at t = 1.
    for (int j = n - 1; j >= 0; --j) {
        c[j] = z[j] - mu[j] * c[j + 1];
        b[j] = (ys[j + 1] - ys[j]) / h[j] - h[j] * (c[j + 1] + 2.0 * c[j]) / 3.0;
        d[j] = (c[j + 1] - c[j]) / (3.0 * h[j]);
        segments[j] = CubicSegment{ys[j], b[j], c[j], d[j], xs[j]};
    }
    return segments;
}

SplineViewer::SplineViewer(QWidget *parent)
    : QWidget(parent)
    , m_gridPen(QColor(200, 200, 200), 2, Qt::DashLine, Qt::RoundCap)
    , m_pointPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap)
    , m_sparePen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap)
    , m_curvePen(QColor(255, 0, 0), 2, Qt::SolidLine, Qt::RoundCap)
{
}

void SplineViewer::setPoints(const QVector<QPointF> &points)
{
    m_points = points;
    m_selected = -1;
    update();
}

int SplineViewer::pointAt(double x, double y) const
{
    for (int i = 0; i < m_points.size(); ++i) {
        const float dx = float(m_points[i].x() - x);
        const float dy = float(m_points[i].y() - y);
        // The limit is a radius just under 9 pixels: offsets (8, 3) give 73 and hit, (8, 4) give
        // exactly 80 and miss.
        if (dx * dx + dy * dy < 80.0f)
            return i;
    }
    return -1;
}

QVector<QPointF> SplineViewer::sampleCurve() const
{
    if (m_points.size() < 2)
        return {};
    // A dragged point may have overtaken a neighbour, and two points may share an x:
    // the spline takes the points in x order, equal x merged to their mean y.
    QVector<QPointF> sorted = m_points;
    // Only the copy is sorted, so m_selected keeps pointing at the dragged entry of m_points.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    QVector<double> xs, ys;
    for (int i = 0; i < sorted.size();) {
        int j = i;
        double sum = 0;
        while (j < sorted.size() && sorted[j].x() == sorted[i].x())
            sum += sorted[j++].y();
        xs << sorted[i].x();
        ys << sum / (j - i);
        i = j;
    }
    QVector<QPointF> samples(256);
    // Every point has the same x, so no segment exists; all samples repeat the merged point.
    if (xs.size() < 2) {
        samples.fill(QPointF(xs[0], ys[0]));
        return samples;
    }
    const QVector<CubicSegment> segments = naturalCubicSpline(xs, ys);
    const int n = segments.size();
    samples[0] = QPointF(xs.first(), ys.first());
    samples[255] = QPointF(xs.last(), ys.last());
    const double step = (xs.last() - xs.first()) / 256.0;
    int k = 1;
    for (int j = 1; j <= 254; ++j) {
        const float x = float(xs.first() + j * step);
        // Samples grow with j, so the segment search goes on from the last one.
        while (k < n && !(x <= xs[k]))
            ++k;
        const CubicSegment &s = segments[k - 1];
        const float t = float(x - s.x0);
        const float y = float(s.a + s.b * t + s.c * double(t) * t + s.d * double(t) * t * t);
        samples[j] = QPointF(x, y);
    }
    return samples;
}

QVector<float> SplineViewer::values() const
{
    const QVector<QPointF> samples = sampleCurve();
    if (samples.isEmpty())
        return {};
    // Takes off the 20-pixel margins; the floor of 1 avoids a division by zero at a height of 40.
    // At height 240, y = 120 gives 1 - 100 / 200 = 0.5. The spline may overshoot its points, so
    // results can leave the range 0 to 1.
    const double span = std::max(1, height() - 40);
    QVector<float> out(samples.size());
    for (int i = 0; i < samples.size(); ++i)
        out[i] = float(1.0 - (samples[i].y() - 20.0) / span);
    return out;
}

void SplineViewer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = width(), h = height();
    painter.setPen(m_gridPen);
    painter.drawLine(20, 20, w - 20, 20);
    painter.drawLine(20, h - 20, w - 20, h - 20);
    for (int i = 0; i <= 4; ++i) {
        const int x = 20 + i * (w - 40) / 4;
        painter.drawLine(x, 20, x, h - 20);
    }
    if (m_points.size() >= 2) {
        painter.setPen(m_curvePen);
        const QVector<QPointF> samples = sampleCurve();
        painter.drawPolyline(samples.constData(), samples.size());
    }
    painter.setPen(m_pointPen);
    for (const QPointF &p : qAsConst(m_points))
        painter.drawEllipse(QRectF(p.x() - 1, p.y() - 1, 2, 2));
}

void SplineViewer::mousePressEvent(QMouseEvent *event)
{
    const double px = std::round(event->localPos().x());
    const double py = std::round(event->localPos().y());
    m_selected = pointAt(px, py);
    if (m_selected < 0) {
        int index = 0;
        while (index < m_points.size() && !(m_points[index].x() > px))
            ++index;
        m_points.insert(index, QPointF(px, py));
        m_selected = index;
    }
    m_points[m_selected] = QPointF(px, py);
    update();
    emit changed();
}

void SplineViewer::mouseMoveEvent(QMouseEvent *event)
{
    if (m_selected < 0 || m_selected >= m_points.size())
        return;
    const QPointF p(std::round(event->localPos().x()), std::round(event->localPos().y()));
    m_points[m_selected] = p;
    // Leaving the widget deletes the point and ends the drag, so further moves do nothing until
    // the next press; the border itself still counts as inside.
    if (p.x() < 0 || p.y() < 0 || p.x() > width() || p.y() > height()) {
        m_points.remove(m_selected);
        m_selected = -1;
    }
    update();
    emit changed();
}

void SplineViewer::mouseReleaseEvent(QMouseEvent *)
{
    m_selected = -1;
}
