/*
 * Provides sliders that jump to the clicked point, a slider drawn over a colour band, and a plane
 * for geometry. Mouse events pass through leftAsMiddle to the base slider, and a release also
 * commits to the history. The fill methods of ColorSlider write a row of 100 pixels that
 * paintEvent later stretches to the widget's width, so filling and painting stay separate. Plane
 * shares no state with the sliders.
 */
#include "gui/widgets/slider.h"

#include "gui/panels/historycommit.h"
#include "gui/widgets/focuswheel.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {
// Hands a left-button event to the base handler as the middle button, which the
// base slider takes as "jump here"; any other event goes unchanged.
template<typename Handler>
void leftAsMiddle(QMouseEvent *event, Qt::MouseButtons buttons, Handler baseHandler)
{
    // Qt gives move events no button, so a drag takes this path and the base slider goes on with
    // the control grabbed at the press.
    if (event->button() != Qt::LeftButton) {
        baseHandler(event);
        return;
    }
    QMouseEvent middle(event->type(), event->localPos(), event->windowPos(), event->screenPos(), Qt::MiddleButton,
                       buttons, event->modifiers(), event->source());
    baseHandler(&middle);
    // The base handler judged a copy, so its verdict is carried back; event propagation looks at
    // the original.
    event->setAccepted(middle.isAccepted());
}
}

Slider::Slider(QWidget *parent)
    : QSlider(parent)
    , m_opacity(new QGraphicsOpacityEffect(this))
{
    setGraphicsEffect(m_opacity);
}

void Slider::setDefaultValue(int value)
{
    m_hasDefault = true;
    m_defaultValue = value;
}

void Slider::resetToDefault()
{
    if (m_hasDefault)
        setValue(m_defaultValue);
}

void Slider::mousePressEvent(QMouseEvent *event)
{
    leftAsMiddle(event, Qt::MiddleButton, [this](QMouseEvent *e) { QSlider::mousePressEvent(e); });
}

void Slider::mouseMoveEvent(QMouseEvent *event)
{
    leftAsMiddle(event, Qt::MiddleButton, [this](QMouseEvent *e) { QSlider::mouseMoveEvent(e); });
}

void Slider::mouseReleaseEvent(QMouseEvent *event)
{
    // The base slider ignores a release that still reports held buttons, so the set must be empty
    // for the drag to end.
    leftAsMiddle(event, Qt::NoButton, [this](QMouseEvent *e) { QSlider::mouseReleaseEvent(e); });
    // Runs after the base handler, when the drag has ended, and for any button.
    HistoryCommit::commit();
}

void Slider::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // Only a double click on the handle resets. The release that follows it goes through
    // mouseReleaseEvent, whose commit then covers the reset value.
    if (handle.contains(event->localPos().toPoint()) && m_hasDefault)
        setValue(m_defaultValue);
}

void Slider::wheelEvent(QWheelEvent *event)
{
    if (takesWheel(this, event))
        QSlider::wheelEvent(event);
}

void Slider::paintEvent(QPaintEvent *event)
{
    const qreal target = isEnabled() ? 1.0 : 0.6;
    // Setting the opacity schedules another repaint, so without the comparison each paint would
    // trigger the next.
    if (m_opacity && !qFuzzyCompare(m_opacity->opacity(), target))
        m_opacity->setOpacity(target);
    QSlider::paintEvent(event);
}

SubSlider::SubSlider(QWidget *parent)
    : Slider(parent)
{
}

SubCenterSlider::SubCenterSlider(QWidget *parent)
    : Slider(parent)
{
}

void SubCenterSlider::resizeEvent(QResizeEvent *event)
{
    Slider::resizeEvent(event);
    // Style sheet margins are fixed pixels, so they are rewritten at each resize; a width of 201
    // gives 100.
    const QString half = QString::number(width() / 2);
    setStyleSheet(QStringLiteral("SubCenterSlider::add-page:horizontal { margin-right: ") + half
                  + QStringLiteral("px;}SubCenterSlider::sub-page:horizontal { margin-left: ") + half
                  + QStringLiteral("px;}"));
    style()->unpolish(this);
    style()->polish(this);
}

ColorSlider::ColorSlider(QWidget *parent)
    : Slider(parent)
    , m_gradient(100, 1, QImage::Format_RGB888)
{
    // Nothing is drawn under the track until a fill has given the band its colours.
    m_gradient.fill(Qt::black);
}

namespace {
// One channel of a fully saturated hue, centred on 0 (-0.5 … 0.5).
float hueChannel(float x)
{
    return std::clamp(x, 0.0f, 1.0f) - 0.5f;
}

uchar toByte(float v)
{
    // Fractions are cut off before clamping: 254.9 gives 254 and -3 gives 0.
    return uchar(std::clamp(int(v), 0, 255));
}
}

void ColorSlider::fillRgb(rgb8 from, rgb8 to)
{
    uchar *row = m_gradient.scanLine(0);
    for (int i = 0; i < 100; ++i) {
        // t ends at 0.99, so the end colour is approached but not reached: from 0 to 255 the last
        // pixel is 252.
        const float t = float(i) / 100.0f;
        row[i * 3 + 0] = toByte(from.r + (to.r - from.r) * t);
        row[i * 3 + 1] = toByte(from.g + (to.g - from.g) * t);
        row[i * 3 + 2] = toByte(from.b + (to.b - from.b) * t);
    }
    m_filled = true;
    update();
}

void ColorSlider::fillGray(int from, int to)
{
    // Keeps the low eight bits instead of clamping, so 256 becomes 0.
    const uint8_t f = uint8_t(from & 0xff);
    const uint8_t t = uint8_t(to & 0xff);
    fillRgb(rgb8{f, f, f}, rgb8{t, t, t});
}

void ColorSlider::fillHsl(int h1, int s1, int l1, int h2, int s2, int l2)
{
    uchar *row = m_gradient.scanLine(0);
    for (int i = 0; i < 100; ++i) {
        const float t = float(i) / 100.0f;
        // Hue is in degrees, saturation and lightness in 0-255; each is cut to a whole number
        // before scaling.
        const float h = float(int(h1 + (h2 - h1) * t)) / 360.0f;
        const float s = float(int(s1 + (s2 - s1) * t)) / 255.0f;
        const float l = float(int(l1 + (l2 - l1) * t)) / 255.0f;
        // The colour spread shrinks to 0 at both lightness ends, giving black and white. For hue
        // 120, saturation 255 and lightness 51, c is 0.4 and the pixel is about (0, 102, 0).
        const float c = s * (1.0f - std::fabs(2.0f * l - 1.0f));
        const float xr = hueChannel(std::fabs(6.0f * h - 3.0f) - 1.0f);
        const float xg = hueChannel(2.0f - std::fabs(6.0f * h - 2.0f));
        const float xb = hueChannel(2.0f - std::fabs(6.0f * h - 4.0f));
        row[i * 3 + 0] = toByte((l + xr * c) * 255.0f);
        row[i * 3 + 1] = toByte((l + xg * c) * 255.0f);
        row[i * 3 + 2] = toByte((l + xb * c) * 255.0f);
    }
    m_filled = true;
    update();
}

void ColorSlider::fillRainbow(int s1, int s2)
{
    uchar *row = m_gradient.scanLine(0);
    for (int i = 0; i < 100; ++i) {
        const float t = float(i) / 100.0f;
        const float h = float(int(360.0f * t)) / 360.0f;
        const float s = float(int(s1 + (s2 - s1) * t)) / 255.0f;
        const float xr = hueChannel(std::fabs(6.0f * h - 3.0f) - 1.0f);
        const float xg = hueChannel(2.0f - std::fabs(6.0f * h - 2.0f));
        const float xb = hueChannel(2.0f - std::fabs(6.0f * h - 4.0f));
        // The constants are 254/255 and 127/255, so channels swing around 127: full saturation
        // spans 0 to 254, and saturation 0 gives flat grey.
        row[i * 3 + 0] = toByte((xr * s * 0.99607843f + 0.49803922f) * 255.0f);
        row[i * 3 + 1] = toByte((xg * s * 0.99607843f + 0.49803922f) * 255.0f);
        row[i * 3 + 2] = toByte((xb * s * 0.99607843f + 0.49803922f) * 255.0f);
    }
    m_filled = true;
    update();
}

void ColorSlider::setValueSilently(int value)
{
    // Blocks valueChanged, but the handle still moves, because the base class updates itself
    // through a virtual call.
    const QSignalBlocker blocker(this);
    setValue(value);
}

void ColorSlider::paintEvent(QPaintEvent *event)
{
    if (m_filled && !m_gradient.isNull()) {
        QPainter painter(this);
        // At a height of 20 the band is 5 px high and starts at y = 12.
        const QImage band = m_gradient.scaled(width(), int(height() * 0.25), Qt::IgnoreAspectRatio,
                                              Qt::SmoothTransformation);
        painter.drawImage(QPoint(0, int(height() * 0.6)), band);
        // The base class opens its own painter on this widget, so this one must end first. The
        // groove and handle then land on top of the band.
        painter.end();
    }
    Slider::paintEvent(event);
}

Plane::Plane(float a_, float b_, float c_, float d_)
    : a(a_)
    , b(b_)
    , c(c_)
    , d(d_)
{
}

Plane Plane::fromPoints(const Point &p0, const Point &p1, const Point &p2)
{
    const float ux = p1[0] - p0[0], uy = p1[1] - p0[1], uz = p1[2] - p0[2];
    const float vx = p2[0] - p0[0], vy = p2[1] - p0[1], vz = p2[2] - p0[2];
    // The normal is the cross product of two edges, and d makes the first point satisfy ax + by +
    // cz + d = 0. Points (0,0,1), (1,0,1) and (0,1,1) give (0, 0, 1, -1). The points must not lie
    // on one line, or the normal is zero.
    Plane plane(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx, 0.0f);
    plane.d = -(plane.a * p0[0] + plane.b * p0[1] + plane.c * p0[2]);
    plane.points = {p0, p1, p2};
    return plane;
}

Plane::Point Plane::intersectLine(const Point &p1, const Point &p2) const
{
    // The line is written as a function of x, so its points must differ in x, and it must not run
    // parallel to the plane; otherwise a divisor is zero. For the plane (0, 0, 1, -1) and the line
    // from (0,0,0) to (2,0,4), kz is 2 and the result is (0.5, 0, 1).
    const float dx = p2[0] - p1[0];
    const float ky = (p2[1] - p1[1]) / dx;
    const float kz = (p2[2] - p1[2]) / dx;
    const float x = (b * (ky * p1[0] - p1[1]) + c * (kz * p1[0] - p1[2]) - d) / (a + b * ky + c * kz);
    return {x, p1[1] + ky * (x - p1[0]), p1[2] + kz * (x - p1[0])};
}
