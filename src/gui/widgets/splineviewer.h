#pragma once
// A small curve editor: click to add or grab a control point, drag to move it,
// drag it out of the widget to delete it. Draws the natural cubic spline
// through the points over a light grid.
#include <QPen>
#include <QPointF>
#include <QVector>
#include <QWidget>

// One cubic piece of the curve editor (doubles): y = a + b t + c t^2 + d t^3 with t = x - x0.
struct CubicSegment {
    double a = 0, b = 0, c = 0, d = 0, x0 = 0;
};

// The natural cubic spline through (xs[i], ys[i]), xs strictly increasing:
// one segment per gap (n + 1 points give n segments).
QVector<CubicSegment> naturalCubicSpline(const QVector<double> &xs, const QVector<double> &ys);

class SplineViewer : public QWidget
{
    Q_OBJECT
public:
    explicit SplineViewer(QWidget *parent = nullptr);

    // Replaces the points (widget pixels, y down) without emitting changed.
    void setPoints(const QVector<QPointF> &points);
    QVector<QPointF> points() const { return m_points; }
    // 256 values of the curve, 0 on the bottom grid line and 1 on the top one;
    // empty with fewer than 2 points.
    QVector<float> values() const;
    // Index of the first point whose squared distance to (x, y) is below 80, else -1.
    int pointAt(double x, double y) const;
    // 256 samples of the curve from the first to the last point (by x); the
    // points are taken in x order with equal x merged.
    QVector<QPointF> sampleCurve() const;
    int selectedIndex() const { return m_selected; }

signals:
    void changed();

public slots:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QVector<QPointF> m_points;
    int m_selected = -1;
    QPen m_gridPen;
    QPen m_pointPen;
    QPen m_sparePen;
    QPen m_curvePen;
};
