#pragma once
// Small drawing helpers of the canvas overlay: the arrow of a link between two
// points, the handles of a movable, resizable and rotatable frame, and a
// selection made of stamped circles. Sizes in logical pixels are multiplied by
// the screen scale when the object's scaleByScreen flag is set.
#include <QCursor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QVector>

class QMouseEvent;
class QPainter;
class QWidget;

class LinkArrow
{
public:
    explicit LinkArrow(bool scaleByScreen);

    void setGap(float value) { m_gap = value; }
    void setLineWidth(float value) { m_lineWidth = value; }
    void setHeadLength(float value) { m_headLength = value; }
    float gap() const { return m_gap; }
    float lineWidth() const { return m_lineWidth; }
    float headLength() const { return m_headLength; }

    // Shaft and head, both ends shortened by the gap; nothing below three gaps.
    void drawLink(QPainter *painter, const QPointF &from, const QPointF &to) const;
    // The head alone.
    void draw(QPainter *painter, const QPointF &from, const QPointF &to) const;

private:
    float scale() const;
    // Triangle with its tip at tip, opening towards back; false when they coincide.
    void drawHead(QPainter *painter, const QPointF &tip, const QPointF &back, float s) const;

    float m_gap = 10.0f;
    float m_lineWidth = 1.0f;
    float m_headLength = 5.0f;
    bool m_scaleByScreen;
};

class FrameHandles
{
public:
    enum Handle {
        TopLeft = 0, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left,
        Inside = 8, Rotate = 9, None = 10
    };

    FrameHandles();
    explicit FrameHandles(bool scaleByScreen);

    // The handle under p (rect's own, unrotated coordinates); sets the widget's
    // cursor to match. angle (degrees) only turns the resize cursors.
    int hitTest(const QRectF &rect, const QPointF &p, QWidget *widget, bool grabbing, float angle, bool withEdges) const;
    void draw(QPainter *painter, const QRectF &rect) const;
    // The markers at the midpoints of the four edges.
    void drawMarkers(QPainter *painter, const QRectF &rect) const;
    bool near(const QPointF &a, const QPointF &p) const;
    static void setResizeCursor(QWidget *widget, float angle);

    QCursor rotateCursor;
    // With the marker, only the marker rotates; without it, everything outside the frame does.
    bool rotateMarker = true;
    QImage rotateMarkerImage;
    QImage markerImage;

private:
    float scale() const;
    QPointF markerPoint(const QRectF &rect) const;

    bool m_scaleByScreen;
};

class SelectionShape
{
public:
    SelectionShape();

    void addCircle(const QPointF &centre, float r);
    // The shape's mask; null until its owner assigns an image of the wanted size.
    QImage &mask() { return m_mask; }
    void offsetFrom(const QPointF &p);
    bool contains(const QPointF &p) const { return path.contains(p); }
    void draw(QPainter *painter) const;

    QPainterPath path;

private:
    QImage m_mask;
    QImage centreIcon;
};

class SelectionShapeBrush
{
public:
    void setRadius(float value) { radius = value; }
    void mousePressEvent(QMouseEvent *event);
    void mouseMoveEvent(QMouseEvent *event);
    void mouseReleaseEvent() { pressed = false; }
    void drawCursor(QPainter *painter, const QPointF &p) const;
    void append(const SelectionShape &shape) { shapes.append(shape); }
    // The last shape containing p, or null.
    SelectionShape *shapeAt(const QPointF &p);
    // The shape being extended, or null.
    SelectionShape *currentShape() { return current >= 0 && current < shapes.size() ? &shapes[current] : nullptr; }

    QVector<SelectionShape> shapes;

private:
    int indexAt(const QPointF &p) const;

    int current = -1; // index into shapes, so appending never leaves it dangling
    float radius = 30.0f;
    bool pressed = false;
};
