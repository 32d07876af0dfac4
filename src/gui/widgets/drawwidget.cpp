/*
 * Paints a background, then an optional image, then an optional caption, so each layer covers the
 * one before. The image is held by pointer and read again on each paint, so it must stay alive
 * until it is replaced here.
 */
#include "gui/widgets/drawwidget.h"

#include "platform/screenscale.h"

#include <QPainter>
#include <QPixmap>
#include <cmath>

DrawWidget::DrawWidget(QWidget *parent)
    : QWidget(parent)
{
    // An invalid colour that fills nothing until a caller sets one.
    backgroundColor = QColor();
    backgroundColor.setAlpha(0);
}

DrawWidget::~DrawWidget()
{
    if (ownsImage)
        delete image;
    image = nullptr;
}

void DrawWidget::setImage(QImage *newImage, QPoint newOffset, bool repaintNow)
{
    image = newImage;
    offset = newOffset;
    if (repaintNow)
        repaint();
}

void DrawWidget::setBeforeCaptionVisible(bool visible)
{
    beforeCaptionVisible = visible;
    repaint();
}

QSize DrawWidget::sizeHint() const
{
    const QSize base = QWidget::sizeHint();
    // Each dimension falls back on its own: a hint of (200, -1) gives width 200 and the base
    // height.
    return QSize(hintSize.width() < 0 ? base.width() : hintSize.width(),
                 hintSize.height() < 0 ? base.height() : hintSize.height());
}

QPoint DrawWidget::imagePosition() const
{
    if (!drawAsPixmap)
        return offset;
    // The offset is in device pixels on this path: (15, 10) at scale 2 becomes (8, 5), halves
    // rounding away from zero.
    const float s = screenScaleFactor();
    return QPoint(int(std::lround(offset.x() / s)), int(std::lround(offset.y() / s)));
}

void DrawWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.fillRect(rect(), backgroundColor);

    if (image && !image->isNull()) {
        QImage shown = *image;
        if (scaleToFill)
            shown = image->scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // Scales from the original again, so fitting wins when both flags are set.
        if (scaleToFit)
            shown = image->scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (drawAsPixmap) {
            QPixmap pixmap = QPixmap::fromImage(shown);
            pixmap.setDevicePixelRatio(screenScaleFactor());
            painter.drawPixmap(imagePosition(), pixmap);
        } else {
            painter.drawImage(offset, shown);
        }
    }

    // A QRect built from two corners includes both, so the box is 80 by 26 px.
    if (beforeCaptionVisible)
        paintCaption(painter, QRect(QPoint(width() - 89, 10), QPoint(width() - 10, 35)), tr("Before"));
}

void DrawWidget::paintCaption(QPainter &painter, const QRect &box, const QString &text)
{
    painter.fillRect(box, QColor(17, 19, 21, 150));
    painter.setPen(QColor(255, 255, 255, 200));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    font.setWeight(75);
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, text);
}
