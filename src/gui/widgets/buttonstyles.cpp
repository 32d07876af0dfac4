/*
 * Adapts the application's style for push buttons through two shared proxy styles. Both answer the
 * small icon size through one helper, and CenterBtnStyle also draws the button label itself,
 * leaving other elements to QProxyStyle. Its label drawing first centres icon and text as one
 * block, then shifts them according to direction and object name, and applies the pressed offset
 * and menu indicator space last.
 */
#include "gui/widgets/buttonstyles.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QWidget>

namespace {
// Small icons of 18 px; everything else from the base style.
int metricWithSmallIcons(const QProxyStyle *style, QStyle::PixelMetric metric, const QStyleOption *option,
                         const QWidget *widget)
{
    if (metric == QStyle::PM_SmallIconSize)
        return 18;
    // The qualified call bypasses virtual dispatch; a plain pixelMetric call would land in the
    // override that called this helper and recurse without end.
    return style->QProxyStyle::pixelMetric(metric, option, widget);
}
}

CenterBtnStyle *CenterBtnStyle::instance()
{
    // One static object serves all callers, so nobody may delete it.
    static CenterBtnStyle style;
    return &style;
}

int CenterBtnStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    return metricWithSmallIcons(this, metric, option, widget);
}

void CenterBtnStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    // The cast gives null when the option is of another type, and the base style then handles the
    // call.
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element != CE_PushButtonLabel || !button) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }

    QRect textRect = button->rect;
    int flags = Qt::AlignVCenter | Qt::TextShowMnemonic;
    if (!proxy()->styleHint(SH_UnderlineShortcut, button, widget))
        flags |= Qt::TextHideMnemonic;
    // Pressed and checked buttons move their label by the offsets the style defines.
    const bool shifted = button->state & (State_On | State_Sunken);
    const int shiftX = shifted ? proxy()->pixelMetric(PM_ButtonShiftHorizontal, option, widget) : 0;
    const int shiftY = shifted ? proxy()->pixelMetric(PM_ButtonShiftVertical, option, widget) : 0;

    if (button->icon.isNull()) {
        flags |= Qt::AlignHCenter;
    } else {
        QIcon::Mode mode = QIcon::Normal;
        if (!(button->state & State_Enabled))
            mode = QIcon::Disabled;
        else if (button->state & State_HasFocus)
            mode = QIcon::Active;
        const QIcon::State state = (button->state & State_On) ? QIcon::On : QIcon::Off;
        QPixmap pixmap = button->icon.pixmap(button->iconSize, mode, state);
        if (mode == QIcon::Disabled && !pixmap.isNull()) {
            // DestinationIn multiplies the pixmap's alpha by 150/255 and keeps its colours: an
            // opaque pixel ends at alpha 150, a transparent one stays transparent.
            QPainter fade(&pixmap);
            fade.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            fade.fillRect(pixmap.rect(), QColor(255, 255, 255, 150));
        }

        // A high-density pixmap has more pixels than it covers on screen, so sizes are divided
        // back to logical units.
        const int pw = int(pixmap.width() / pixmap.devicePixelRatio());
        const int ph = int(pixmap.height() / pixmap.devicePixelRatio());
        int labelWidth = pw;
        if (!button->text.isEmpty())
            labelWidth += button->fontMetrics.boundingRect(button->rect, flags, button->text).width() + 4;

        // Centres icon, 4 px gap and text together. In a 100 px wide button at x 0, an 18 px icon
        // and 40 px of text make 62, so the icon spans 19 to 36.
        QRect iconRect(button->rect.x() + (button->rect.width() - labelWidth) / 2,
                       button->rect.y() + (button->rect.height() - ph) / 2, pw, ph);
        // Mirrors the icon's place for right-to-left layouts.
        iconRect = visualRect(button->direction, button->rect, iconRect);
        flags |= Qt::AlignLeft;

        const QString name = widget ? widget->objectName() : QString();
        // The object name selects this layout, so renaming the widget changes how its label is
        // drawn. Here the icon stays centred with its text.
        if (name == QLatin1String("autoButton")) {
            textRect.translate(iconRect.right() + 5 - textRect.left(), 0);
        } else if (button->direction == Qt::LeftToRight) {
            // Taken before the icon moves, because the text keeps to the centred position. In the
            // example above the icon goes to x 9 while the text starts at 36 + 5 - 3 = 38.
            const int centredRight = iconRect.right();
            if (!button->text.isEmpty())
                iconRect.moveLeft(9);
            textRect.translate(centredRight + 5 - pw / 6 - textRect.left(), 0);
        } else {
            iconRect.moveRight(button->rect.width() - 2);
            flags |= Qt::AlignHCenter;
            textRect.translate(-(pw / 2 + 2), 0);
        }

        iconRect.translate(0, 1);
        iconRect.translate(shiftX, shiftY);
        painter->drawPixmap(iconRect, pixmap);
    }

    textRect.translate(shiftX, shiftY);
    if (button->features & QStyleOptionButton::HasMenu) {
        // Room for the menu arrow is taken from the trailing side, which is the left in
        // right-to-left layouts.
        const int indicator = proxy()->pixelMetric(PM_MenuButtonIndicator, button, widget);
        if (button->direction == Qt::LeftToRight)
            textRect.setRight(textRect.right() - indicator);
        else
            textRect.setLeft(textRect.left() + indicator);
    }
    proxy()->drawItemText(painter, textRect, flags, button->palette, button->state & State_Enabled, button->text,
                          QPalette::ButtonText);
}

iconSizeProxy *iconSizeProxy::instance()
{
    static iconSizeProxy style;
    return &style;
}

int iconSizeProxy::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    return metricWithSmallIcons(this, metric, option, widget);
}
