/*
 * Holds four tone curves as points in the unit square with y pointing up, and turns them into
 * pixel paths for drawing. The mouse handlers convert the position to curve units, change the
 * curve of the current channel, call rebuildPaths and only then emit, so listeners read clamped
 * points. paintEvent draws just the cached paths, so code that changes the curves or the size must
 * rebuild them first. The drag index links a press to the moves after it and falls back to -1 on
 * release or when new curves are set.
 */
#include "gui/panels/composition/curveview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// The index is not checked: callers pass 0 to 3, in the same order as members().
const QColor &channelColor(int channel)
{
    static const QColor colors[4] = {QColor(210, 210, 210), QColor(255, 140, 140), QColor(120, 210, 120),
                                     QColor(155, 155, 255)};
    return colors[channel];
}
const QColor FrameColor(30, 30, 30);
const QColor BackgroundColor(49, 51, 55);
const QColor GridColor(200, 200, 200, 30);

QVector<QPointF> diagonal() { return {QPointF(0, 0), QPointF(1, 1)}; }

void clampPoints(QVector<QPointF> &points, qreal xMin, qreal xMax, qreal yMin, qreal yMax)
{
    for (QPointF &p : points) {
        p.setX(std::clamp(p.x(), xMin, xMax));
        p.setY(std::clamp(p.y(), yMin, yMax));
    }
}

QPen pen(const QColor &color, qreal width, Qt::PenStyle style = Qt::SolidLine)
{
    return QPen(QBrush(color), width, style, Qt::SquareCap, Qt::BevelJoin);
}

// Channel number to CurvePreset field. setCurves and curvePreset both go through this table, so a
// curve comes back out under the field it came from.
std::array<QVector<QPointF> CurvePreset::*, 4> members()
{
    return {&CurvePreset::rgb, &CurvePreset::r, &CurvePreset::g, &CurvePreset::b};
}
} // namespace

CurveView::CurveView(QWidget *parent)
    : QWidget(parent)
{
    for (auto &curve : m_curves)
        curve = diagonal();
}

void CurveView::setShowAll(bool on)
{
    m_showAll = on;
    update();
}

void CurveView::setCurves(const CurvePreset &preset)
{
    const auto list = members();
    for (size_t i = 0; i < 4; ++i) {
        const QVector<QPointF> &curve = preset.*list[i];
        m_curves[i] = curve.size() < 2 ? diagonal() : curve;
    }
    // A drag index refers to a point of the old curve, so it is dropped with it.
    m_dragIndex = -1;
    rebuildPaths();
}

CurvePreset CurveView::curvePreset() const
{
    CurvePreset preset;
    const auto list = members();
    for (size_t i = 0; i < 4; ++i)
        preset.*list[i] = m_curves[i];
    return preset;
}

void CurveView::rebuildPaths()
{
    const qreal w = width();
    const qreal h = height();
    for (size_t c = 0; c < 4; ++c) {
        QVector<QPointF> &curve = m_curves[c];
        // Clamps the stored curve itself, not a copy, so curvePreset() also returns the clamped
        // points.
        clampPoints(curve, 0, 1, 0, 1);
        QVector<QPointF> samples;
        sampleCurve(curve, samples, 256);
        QVector<QPointF> &points = m_pointPaths[c];
        points.clear();
        for (const QPointF &p : curve)
            points.append(QPointF(w * p.x(), h - h * p.y()));
        // Keeps the handles 3 pixels inside the edge: in a 304 pixel square the point (0, 0) maps
        // to (0, 304) and is drawn at (3, 301).
        clampPoints(points, 3, w - 3, 3, h - 3);
        QVector<QPointF> &path = m_curvePaths[c];
        path.clear();
        if (!samples.isEmpty()) {
            // The first and last sample heights are carried level to the left and right edges, so
            // the line spans the whole width.
            path.append(QPointF(0, h - h * samples.first().y()));
            for (const QPointF &p : samples)
                path.append(QPointF(w * p.x(), h - h * p.y()));
            path.append(QPointF(w, h - h * samples.last().y()));
        }
        clampPoints(path, 3, w - 3, 3, h - 3);
    }
    update();
}

// Returns the first hit, not the nearest: with points at (0.50, 0.5) and (0.53, 0.5), a press
// exactly on the second gives the first, 0.03 away.
int CurveView::pointAt(const QPointF &pos) const
{
    const QVector<QPointF> &curve = m_curves[size_t(m_channel)];
    for (int i = 0; i < curve.size(); ++i) {
        const float dx = float(curve[i].x()) - float(pos.x());
        const float dy = float(curve[i].y()) - float(pos.y());
        if (std::sqrt(dx * dx + dy * dy) < HitDistance)
            return i;
    }
    return -1;
}

// Flips y, since widget rows count downwards: in a 304 pixel square, pixel (152, 76) becomes (0.5,
// 0.75). qMax avoids dividing by zero while the widget has no size.
QPointF CurveView::toCurve(const QPointF &widgetPos) const
{
    const qreal px = std::round(widgetPos.x());
    const qreal py = std::round(widgetPos.y());
    return QPointF(px / qMax(1, width()), 1.0 - py / qMax(1, height()));
}

void CurveView::mousePressEvent(QMouseEvent *event)
{
    const QPointF pos = toCurve(event->localPos());
    QVector<QPointF> &curve = current();
    const int k = pointAt(pos);
    if (k < 0) {
        int insertAt = -1;
        // A new point needs more than MinGap to both neighbours, which keeps x ascending. Between
        // 0.40 and 0.44 no place qualifies, and nothing is inserted.
        for (int i = 1; i < curve.size(); ++i)
            if (pos.x() > curve[i - 1].x() + MinGap && pos.x() < curve[i].x() - MinGap)
                insertAt = i;
        if (insertAt > 0) {
            curve.insert(insertAt, pos);
            m_dragIndex = insertAt;
        }
    } else if (event->button() == Qt::LeftButton) {
        // The end points can be dragged but not removed, so a curve keeps at least two points.
        m_dragIndex = k;
    } else if (event->button() == Qt::RightButton && k > 0 && k < curve.size() - 1) {
        curve.remove(k);
    }
    rebuildPaths();
    emit valueChanged();
    emit manualValueChanged();
}

void CurveView::mouseMoveEvent(QMouseEvent *event)
{
    QVector<QPointF> &curve = current();
    const int k = m_dragIndex;
    if (k >= 0 && k < curve.size()) {
        const QPointF pos = toCurve(event->localPos());
        const qreal lower = k == 0 ? 0.0 : curve[k - 1].x() + MinGap;
        const qreal upper = k == curve.size() - 1 ? 1.0 : curve[k + 1].x() - MinGap;
        // The upper bound is applied last, so it wins when the neighbours are too close and lower
        // exceeds upper; std::clamp would be undefined there. With neighbours at 0.40 and 0.60, x
        // stays within 0.425 to 0.575.
        const qreal x = std::min(std::max(pos.x(), lower), upper);
        curve[k] = QPointF(x, std::clamp(pos.y(), 0.0, 1.0));
    }
    rebuildPaths();
    emit valueChanged();
}

void CurveView::mouseReleaseEvent(QMouseEvent *)
{
    m_dragIndex = -1;
    rebuildPaths();
    emit valueChanged();
}

void CurveView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QVector<QPointF> &curve = current();
    const int k = pointAt(toCurve(event->localPos()));
    if (k > 0 && k < curve.size() - 1)
        curve.remove(k);
    rebuildPaths();
    emit valueChanged();
    emit manualValueChanged();
}

void CurveView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Caps the width at the height so that the layout does not make the plot wider than it is
    // tall.
    if (height() != width())
        setMaximumWidth(height());
    rebuildPaths();
}

void CurveView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int w = width();
    const int h = height();
    painter.fillRect(rect(), BackgroundColor);

    painter.setPen(pen(GridColor, 2, Qt::DashLine));
    for (int i = 1; i <= 3; ++i) {
        painter.drawLine(QPoint(i * w / 4, 0), QPoint(i * w / 4, h));
        painter.drawLine(QPoint(0, i * h / 4), QPoint(w, i * h / 4));
    }
    if (m_showAll) {
        painter.setOpacity(0.4);
        for (int c = 0; c < 4; ++c) {
            if (c == m_channel)
                continue;
            painter.setPen(pen(channelColor(c), 1.5));
            painter.drawPolyline(m_curvePaths[size_t(c)].constData(), m_curvePaths[size_t(c)].size());
        }
        painter.setOpacity(1.0);
    }
    // The brush fills the handles, hiding the line beneath them; drawPolyline does not use it.
    painter.setBrush(BackgroundColor);
    painter.setPen(pen(channelColor(m_channel), 2.5));
    const QVector<QPointF> &path = m_curvePaths[size_t(m_channel)];
    painter.drawPolyline(path.constData(), path.size());
    for (const QPointF &p : m_pointPaths[size_t(m_channel)])
        painter.drawEllipse(QRectF(p.x() - 3.5, p.y() - 3.5, 7, 7));

    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen(FrameColor, 4));
    painter.drawRect(rect());
}
