#pragma once
// The square plot of the curves tool: edits one of the four tone curves with
// the mouse (press inserts or grabs a point, right press or double-click
// removes one) and can draw the other three faintly behind it.
#include "presets/records/curvepreset.h"

#include <QPointF>
#include <QVector>
#include <QWidget>

#include <array>

class CurveView : public QWidget
{
    Q_OBJECT
public:
    explicit CurveView(QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(304, 304); }

    // Stores the channel only (0 rgb, 1 r, 2 g, 3 b); setCurves follows.
    void setChannel(int channel) { m_channel = qBound(0, channel, 3); }
    int channel() const { return m_channel; }
    void setShowAll(bool on);
    bool showAll() const { return m_showAll; }
    // Copies the curves; one of fewer than two points becomes the diagonal. Emits nothing.
    void setCurves(const CurvePreset &preset);
    CurvePreset curvePreset() const;
    // Clamps the curves into the unit square and rebuilds the drawn paths.
    void rebuildPaths();

    // Index of the first point of the current curve within 0.05 of pos (curve units), or -1.
    int pointAt(const QPointF &pos) const;
    int dragIndex() const { return m_dragIndex; }
    const QVector<QPointF> &pointPath(int channel) const { return m_pointPaths[size_t(channel)]; }
    const QVector<QPointF> &curvePath(int channel) const { return m_curvePaths[size_t(channel)]; }

    static constexpr float HitDistance = 0.05f;
    static constexpr float MinGap = 0.025f;

signals:
    void valueChanged();
    void manualValueChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointF toCurve(const QPointF &widgetPos) const;
    QVector<QPointF> &current() { return m_curves[size_t(m_channel)]; }

    int m_channel = 0;
    std::array<QVector<QPointF>, 4> m_curves;
    std::array<QVector<QPointF>, 4> m_pointPaths;
    std::array<QVector<QPointF>, 4> m_curvePaths;
    int m_dragIndex = -1;
    bool m_showAll = false;
};
