#pragma once
#include "gui/widgets/rgb8.h"

#include <QImage>
#include <QPointer>
#include <QSlider>
#include <QVector>
#include <array>

class QGraphicsOpacityEffect;

// The slider of every panel: a left click jumps to the pointer, the wheel acts
// only with keyboard focus, a double click on the handle restores the default,
// and every release commits the document state to the edit history.
class Slider : public QSlider
{
    Q_OBJECT
public:
    explicit Slider(QWidget *parent = nullptr);

    void setDefaultValue(int value);
    void resetToDefault();
    bool hasDefaultValue() const { return m_hasDefault; }
    int defaultValue() const { return m_defaultValue; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // A subclass may remove the effect (it is then deleted).
    QPointer<QGraphicsOpacityEffect> m_opacity;
    bool m_hasDefault = false;
    int m_defaultValue = 0;
};

// A slider with its own class name for the style sheet.
class SubSlider : public Slider
{
    Q_OBJECT
public:
    explicit SubSlider(QWidget *parent = nullptr);
};

// A slider whose filled track runs from its centre to the handle.
class SubCenterSlider : public Slider
{
    Q_OBJECT
public:
    explicit SubCenterSlider(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// A slider drawn over a colour band; the visible track comes from the style sheet.
class ColorSlider : public Slider
{
    Q_OBJECT
public:
    explicit ColorSlider(QWidget *parent = nullptr);

    void fillHsl(int h1, int s1, int l1, int h2, int s2, int l2);
    void fillRainbow(int s1, int s2);
    void fillRgb(rgb8 from, rgb8 to);
    void fillGray(int from, int to);
    void setValueSilently(int value);

    const QImage &gradient() const { return m_gradient; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_gradient;
    bool m_filled = false;
};

// The plane a·x + b·y + c·z + d = 0, with the points it was built from.
struct Plane
{
    using Point = std::array<float, 3>;

    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
    QVector<Point> points;

    Plane() = default;
    Plane(float a, float b, float c, float d);
    static Plane fromPoints(const Point &p0, const Point &p1, const Point &p2);
    // Where the line through p1 and p2 meets the plane; the line must not be
    // parallel to the plane nor have x2 == x1 (the result is then not finite).
    Point intersectLine(const Point &p1, const Point &p2) const;
};
