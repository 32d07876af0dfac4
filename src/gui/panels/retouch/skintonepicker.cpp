/*
 * Two markers pick a skin colour, one on a strip of base tones and one in a generated field of
 * variations of that tone. A mouse event on the strip ends in colorChanged(), which rebuilds the
 * field through setSkinTone(); the field then reports its own colour, and the picker passes that
 * on as valueChanged(). Positions are fractions of the widget size, so they survive a resize, and
 * both are kept in one settings group. setPosition() is the silent path for code, pick() the
 * signalling one for the mouse.
 */
#include "gui/panels/retouch/skintonepicker.h"

#include "algorithms/blur.h"
#include "engine/overlayshapes.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {

const QString Group = QStringLiteral("SkinTonePickerWidget");
const QString StripKey = QStringLiteral("SkinToneWidget.currPos");
const QString FieldKey = QStringLiteral("SkinLightningWidget.currPos");

const QColor FrameColor(45, 45, 45, 255);
const QColor RingColor(0, 0, 0, 150);
const QColor LineColor(255, 255, 255, 255);

double limited(double v) { return std::clamp(v, 0.01, 0.99); }

// Clamping makes a position of 1.0 read the last pixel instead of one past the edge. A null image
// has no pixel to clamp to and gives black.
rgb8 pixelAt(const QImage &image, int x, int y)
{
    if (image.isNull())
        return rgb8{0, 0, 0};
    const QRgb p = image.pixel(std::clamp(x, 0, image.width() - 1), std::clamp(y, 0, image.height() - 1));
    return rgb8{uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p))};
}

} // namespace

// ---- the strip

SkinToneWidget::SkinToneWidget(QWidget *parent)
    : QWidget(parent)
    , m_source(QStringLiteral("://resources/skinTone.png"))
{
    scaleStrip();
    loadPosition();
}

// Samples the unscaled picture, so a position means the same tone at any widget width: 0.5 on a
// source 400 pixels wide reads column 200.
rgb8 SkinToneWidget::color() const
{
    return pixelAt(m_source, int(float(m_source.width()) * m_position), 0);
}

void SkinToneWidget::setPosition(float position)
{
    m_position = position;
    update();
    savePosition();
}

void SkinToneWidget::savePosition() const
{
    QSettings settings;
    settings.beginGroup(Group);
    settings.setValue(StripKey, m_position);
}

void SkinToneWidget::loadPosition()
{
    QSettings settings;
    settings.beginGroup(Group);
    if (settings.contains(StripKey))
        m_position = settings.value(StripKey).toFloat();
}

// Turns the mouse x into a fraction, e.g. 75 in a strip 300 wide gives 0.25; a drag past the left
// edge stops at 0.01. Press and move pass save = false, so a drag writes the settings once, on
// release.
void SkinToneWidget::pick(QMouseEvent *event, bool save)
{
    if (width() <= 0)
        return;
    m_position = float(limited(double(qRound(event->localPos().x())) / width()));
    update();
    if (save)
        savePosition();
    emit colorChanged(color());
}

void SkinToneWidget::mousePressEvent(QMouseEvent *event) { pick(event, false); }
void SkinToneWidget::mouseMoveEvent(QMouseEvent *event) { pick(event, false); }
void SkinToneWidget::mouseReleaseEvent(QMouseEvent *event) { pick(event, true); }

void SkinToneWidget::scaleStrip()
{
    // The 18 pixels are the two bands of 9 above and below the strip that hold the marker arrows.
    // With no height left over, the null image makes paintEvent() draw nothing.
    if (m_source.isNull() || width() <= 0 || height() <= 18)
        m_display = QImage();
    else
        m_display = m_source.scaled(width(), height() - 18, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void SkinToneWidget::resizeEvent(QResizeEvent *) { scaleStrip(); }

void SkinToneWidget::paintEvent(QPaintEvent *)
{
    if (m_display.isNull())
        scaleStrip();
    if (m_display.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 9, m_display);
    painter.setPen(FrameColor);
    painter.drawRect(QRectF(0, 9, m_display.width() - 0.5, m_display.height() - 0.5));
    painter.setRenderHint(QPainter::Antialiasing);
    LinkArrow arrow(false);
    arrow.setHeadLength(9);
    const int x = int(float(width()) * m_position);
    arrow.draw(&painter, QPointF(x, 9), QPointF(x, 0));
    arrow.draw(&painter, QPointF(x, height() - 9), QPointF(x, height()));
}

// ---- the field

SkinLightningWidget::SkinLightningWidget(QWidget *parent)
    : QWidget(parent)
{
    buildField();
    loadPosition();
}

rgb8 SkinLightningWidget::color() const
{
    return pixelAt(m_field, int(width() * m_position.x()), int(height() * m_position.y()));
}

void SkinLightningWidget::setPosition(const QPointF &position)
{
    m_position = position;
    update();
    savePosition();
}

void SkinLightningWidget::savePosition() const
{
    QSettings settings;
    settings.beginGroup(Group);
    settings.setValue(FieldKey, m_position);
}

void SkinLightningWidget::loadPosition()
{
    QSettings settings;
    settings.beginGroup(Group);
    if (settings.contains(FieldKey))
        m_position = settings.value(FieldKey).toPointF();
}

void SkinLightningWidget::setSkinTone(rgb8 tone)
{
    // The order matters: buildField() reads m_tone, and color() must sample the rebuilt field. The
    // marker stays put, so the same spot reports a new colour.
    m_tone = tone;
    buildField();
    update();
    emit colorChanged(color());
}

void SkinLightningWidget::pick(QMouseEvent *event, bool save)
{
    if (width() <= 0 || height() <= 0)
        return;
    m_position = QPointF(limited(double(qRound(event->localPos().x())) / width()),
                         limited(double(qRound(event->localPos().y())) / height()));
    update();
    if (save)
        savePosition();
    emit colorChanged(color());
}

void SkinLightningWidget::mousePressEvent(QMouseEvent *event) { pick(event, false); }
void SkinLightningWidget::mouseMoveEvent(QMouseEvent *event) { pick(event, false); }
void SkinLightningWidget::mouseReleaseEvent(QMouseEvent *event) { pick(event, true); }

// Converts the tone to hue, saturation and lightness, then converts back for each pixel with hue
// and lightness shifted. The default tone (223, 161, 133) has hue 18.7, lightness about 178 and
// saturation about 149 of 255.
QImage SkinLightningWidget::variations(rgb8 tone, const QSize &size)
{
    if (size.isEmpty())
        return QImage();
    double r = tone.r / 255.0, g2 = tone.g / 255.0, b2 = tone.b / 255.0;
    const double mx = std::max({r, g2, b2});
    const double mn = std::min({r, g2, b2});
    const double chroma = mx - mn;
    double k = 0.0;
    // Two swaps bring the largest channel into r, while k records the hue offset this causes. Pure
    // green swaps r and g2, k becomes -1/3, and the hue is 360 * 1/3 = 120.
    if (b2 > g2) {
        std::swap(g2, b2);
        k = -1.0;
    }
    if (r < g2) {
        std::swap(r, g2);
        k = -1.0 / 3.0 - k;
    }
    // The 1e-10 keeps the divisors here and below off zero, so greys, black and white get hue 0
    // and saturation 0.
    const double hue = 360.0 * std::fabs(k + (g2 - b2) / (6.0 * chroma + 1e-10));
    const int lightness = int(255.0 * (mx + mn) / 2.0);
    const double saturation = 255.0 * chroma / (1.0 - std::fabs(mx + mn - 1.0) + 1e-10);

    const int w = size.width();
    const int h = size.height();
    QImage field(size, QImage::Format_RGB888);
    for (int i = 0; i < h; ++i) {
        // v runs from 0.75 in the top row through 0.5 in the middle towards 0.25. Below 0.5
        // lightness and saturation shrink together to about half; above it saturation stays and
        // lightness goes up to half way to 255, so 178 becomes 216 at the top.
        const double v = (1.0 - double(i) / h) * 0.5 + 0.25;
        int rowL, rowS;
        if (v < 0.5) {
            rowL = int(2.0 * v * lightness);
            rowS = std::clamp(int(2.0 * v * saturation), 0, 255);
        } else {
            rowS = int(saturation);
            rowL = int((v - 0.5) * 2.0 * (255 - lightness) + lightness);
        }
        const double l = rowL / 255.0, s = rowS / 255.0;
        const double c = (1.0 - std::fabs(2.0 * l - 1.0)) * s;
        uchar *line = field.scanLine(i);
        for (int j = 0; j < w; ++j) {
            // Adds -15 degrees at the left edge and just under +15 at the right, cut to whole
            // degrees: hue 18.7 runs from 3 to 33.
            const int shifted = int((2.0 * j / w - 1.0) * 15.0 + hue);
            const double b = shifted / 360.0 * 6.0;
            // Each factor lies in -0.5 to 0.5 and moves its channel away from the lightness by
            // that share of c. Hue 18 gives b = 0.3 and the factors 0.5, -0.2 and -0.5.
            const double f[3] = {std::clamp(std::fabs(b - 3.0) - 1.0, 0.0, 1.0) - 0.5,
                                 std::clamp(2.0 - std::fabs(b - 2.0), 0.0, 1.0) - 0.5,
                                 std::clamp(2.0 - std::fabs(b - 4.0), 0.0, 1.0) - 0.5};
            for (int ch = 0; ch < 3; ++ch)
                line[3 * j + ch] = uchar(std::clamp(int((l + f[ch] * c) * 255.0), 0, 255));
        }
    }
    return field;
}

void SkinLightningWidget::buildField()
{
    const QImage raw = variations(m_tone, size());
    if (raw.isNull()) {
        m_field = QImage();
        return;
    }
    blur(raw, m_field, 20.0f);
    // Keeps the sharp field when the blur yields no image, so color() still has pixels to read.
    if (m_field.isNull())
        m_field = raw;
}

void SkinLightningWidget::resizeEvent(QResizeEvent *) { buildField(); }

void SkinLightningWidget::paintEvent(QPaintEvent *)
{
    if (m_field.isNull())
        buildField();
    QPainter painter(this);
    painter.drawImage(0, 0, m_field);
    painter.setPen(FrameColor);
    painter.drawRect(QRectF(0, 0, width() - 0.5, height() - 0.5));
    painter.setRenderHint(QPainter::Antialiasing);
    const int cx = int(width() * m_position.x());
    const int cy = int(height() * m_position.y());
    const QRectF ring(QPointF(cx - 6, cy - 6), QPointF(cx + 5, cy + 5));
    painter.setBrush(Qt::NoBrush);
    // A wide dark stroke under a thin white one keeps the ring visible on light and dark colours.
    painter.setPen(QPen(RingColor, 3));
    painter.drawEllipse(ring);
    painter.setPen(QPen(LineColor, 1));
    painter.drawEllipse(ring);
}

// ---- the picker

SkinTonePickerWidget::SkinTonePickerWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SkinTonePickerWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(314, 174);
    // The height is the sum of the rows, 45 + 25 + 100 plus two gaps of 2, so a change to one row
    // has to be carried over here.
    setMinimumSize(0, 174);
    setMaximumSize(16777215, 174);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(0, 0, 0, 0);
    m_strip = new SkinToneWidget(this);
    m_strip->setObjectName(QStringLiteral("skinToneWidget"));
    m_strip->setFixedHeight(45);
    m_label = new QLabel(tr("Lightning and color balance:"), this);
    m_label->setObjectName(QStringLiteral("label_2"));
    m_label->setMinimumHeight(25);
    m_field = new SkinLightningWidget(this);
    m_field->setObjectName(QStringLiteral("skinLightningWidget"));
    m_field->setFixedHeight(100);
    grid->addWidget(m_strip, 0, 0, 1, 2);
    grid->addWidget(m_label, 1, 0, 1, 2);
    grid->addWidget(m_field, 2, 0, 1, 2);

    // Gives the field the tone at the restored strip position. It runs before the connects, so
    // construction emits no valueChanged().
    m_field->setSkinTone(m_strip->color());
    connect(m_strip, &SkinToneWidget::colorChanged, m_field, &SkinLightningWidget::setSkinTone);
    connect(m_field, &SkinLightningWidget::colorChanged, this, &SkinTonePickerWidget::valueChanged);
}

rgb8 SkinTonePickerWidget::color() const { return m_field->color(); }

// y is the field's vertical and z its horizontal fraction; setCoord() swaps them back in the same
// way.
SkinTonePickerWidget::Coord SkinTonePickerWidget::coord() const
{
    return Coord{m_strip->position(), float(m_field->position().y()), float(m_field->position().x())};
}

// A negative x, the default in Coord, means no coordinates. Otherwise the strip moves first
// because its colour sets the field's tone. Both positions also go to the settings, through
// setPosition().
void SkinTonePickerWidget::setCoord(float x, float y, float z)
{
    if (x < 0)
        return;
    m_strip->setPosition(x);
    // The field shows the variations of the tone under the strip's marker, so the colour
    // under its marker is the one these coordinates were picked at.
    {
        // Unblocked, setSkinTone() would trigger valueChanged() while the field's marker still
        // stands at its old place.
        const QSignalBlocker quiet(m_field);
        m_field->setSkinTone(m_strip->color());
    }
    m_field->setPosition(QPointF(z, y));
}
