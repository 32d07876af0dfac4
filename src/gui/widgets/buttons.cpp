/*
 * Lays out and paints two kinds of push button whose text Qt's own button label cannot show.
 * MultiLineButton leaves the frame to QPushButton and puts two child labels over it.
 * CommandLinkButton has no children: textLayout computes the rectangles and fonts, and both
 * painting and height measurement go through it, so what is measured matches what is drawn. A
 * change to its margins has to be carried into neededHeight as well.
 */
#include "gui/widgets/buttons.h"

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

MultiLineButton::MultiLineButton(QWidget *parent)
    : QPushButton(parent)
{
    QPushButton::setText(QString());
    // The container and labels are members, yet also become Qt children. The labels are declared
    // after the container and so are destroyed before it, each leaving its parent's child list in
    // time; reordering the members would make the container delete them itself.
    m_container.setParent(this);
    m_container.setStyleSheet(QStringLiteral("background: none"));
    auto *layout = new QVBoxLayout(&m_container);
    layout->addWidget(&m_title, 0, Qt::AlignCenter);
    layout->addWidget(&m_second, 0, Qt::AlignCenter);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString labelSheet = QStringLiteral(
        "QLabel { color: rgba(228, 228, 228, 255); }QLabel:!enabled  { color: rgba(228, 228, 228, 150); }");
    m_title.setStyleSheet(labelSheet);
    m_second.setStyleSheet(labelSheet);
}

void MultiLineButton::setText(const QString &title, const QString &secondLine)
{
    m_title.setText(title);
    m_second.setText(secondLine);
    // A hidden label takes no room in the layout, so a lone title is centred vertically.
    m_second.setVisible(!secondLine.isEmpty());
    placeContainer();
    updateGeometry();
}

void MultiLineButton::setIconFile(const QString &path)
{
    m_icon = QIcon(path);
    placeContainer();
    repaint();
}

void MultiLineButton::placeContainer()
{
    // The icon has 6 px to its left. With an 18 px icon in a 200 by 40 button the container starts
    // at x 24 and is 170 by 34, which leaves 6 px at the right and 3 px above and below.
    const int iw = iconSize().width();
    m_container.setGeometry(iw + 6, 3, width() - iw - 12, height() - 6);
}

QSize MultiLineButton::sizeHint() const
{
    const int iw = iconSize().width();
    int w = iw + 12;
    // The extra 24 px give the container 12 px more than the wider line needs, after
    // placeContainer has taken its own 12.
    if (!m_title.text().isEmpty() || !m_second.text().isEmpty())
        w = qMax(m_title.sizeHint().width(), m_second.sizeHint().width()) + iw + 24;
    return QSize(w, QPushButton::sizeHint().height());
}

void MultiLineButton::paintEvent(QPaintEvent *event)
{
    // The button or icon size may have changed since the last setText, so the labels are placed
    // afresh on each paint.
    placeContainer();
    QPushButton::paintEvent(event);
    if (m_icon.isNull())
        return;
    const QSize is = iconSize();
    const QPixmap pixmap = m_icon.pixmap(is, isEnabled() ? QIcon::Normal : QIcon::Disabled,
                                         isChecked() ? QIcon::On : QIcon::Off);
    QPainter painter(this);
    painter.drawPixmap(6, height() / 2 - is.height() / 2, pixmap);
}

CommandLinkButton::CommandLinkButton(QWidget *parent)
    : QPushButton(parent)
{
}

void CommandLinkButton::setDescription(const QString &text)
{
    m_description = text;
    growToText();
    update();
}

CommandLinkButton::Layout CommandLinkButton::textLayout(QPainter &painter) const { return textLayout(painter, width()); }

CommandLinkButton::Layout CommandLinkButton::textLayout(QPainter &painter, int width) const
{
    Layout layout;
    const QSize iconBox = icon().actualSize(iconSize(), QIcon::Normal, QIcon::Off);
    layout.textFlags = Qt::TextShowMnemonic;
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this))
        layout.textFlags |= Qt::TextHideMnemonic;

    const QFont base = font();
    // pixelSize() is -1 for a font set in points; QFontInfo then gives the resolved size.
    const int pixelSize = base.pixelSize() > 0 ? base.pixelSize() : QFontInfo(base).pixelSize();
    layout.titleFont = base;
    layout.titleFont.setWeight(75);
    layout.titleFont.setPixelSize(pixelSize + 1);
    layout.descriptionFont = base;
    layout.descriptionFont.setWeight(50);
    layout.descriptionFont.setPixelSize(pixelSize);

    // The corners are inclusive and the height is merely generous room to measure in. A 24 px icon
    // in a 300 px wide button gives text from x 40 to 290.
    const QRect area(QPoint(iconBox.width() + 16, 0), QPoint(width - 10, 998));
    painter.save();
    painter.setFont(layout.titleFont);
    layout.title = painter.boundingRect(area, layout.textFlags, text());
    painter.setFont(layout.descriptionFont);
    layout.description = painter.boundingRect(area, layout.textFlags | Qt::AlignLeft | Qt::TextWordWrap, m_description);
    painter.restore();

    layout.title.translate(0, m_offset + 8);
    // With no offset and a 20 px title, the title starts at 8 and the description at 31.
    layout.description.translate(0, m_offset + (layout.title.height() - 1) + 12);
    if (!m_badge.isEmpty())
        layout.badge = QRect(QPoint(width - 51, 12), QPoint(width - 12, 27));
    return layout;
}

int CommandLinkButton::neededHeight(int width) const
{
    // Text metrics need a painter, and this may run outside a paint event, so a one-pixel image
    // stands in for the widget.
    QImage scratch(1, 1, QImage::Format_ARGB32);
    QPainter painter(&scratch);
    const Layout layout = textLayout(painter, width);
    // For the 20 px title above this is 41 plus the description's height, so 10 px remain below
    // the description.
    return m_offset + layout.title.height() + layout.description.height() + 21;
}

QSize CommandLinkButton::sizeHint() const
{
    // neededHeight counts the offset, and it is taken out again here, so the hint does not depend
    // on it.
    return QSize(QPushButton::sizeHint().width(), neededHeight(width()) - m_offset);
}

void CommandLinkButton::growToText()
{
    // Not before the panel is laid out for showing: a provisional width would ask too much.
    if (!testAttribute(Qt::WA_WState_Polished) || m_description.isEmpty())
        return;
    // Recorded once, before the first growth, with the minimum in width and the maximum in height;
    // a negative width means not yet recorded.
    if (m_setHeights.width() < 0)
        m_setHeights = QSize(minimumHeight(), maximumHeight());
    const int need = neededHeight(width());
    // Working from the recorded limits lets the button shrink back. With both set to 60, a need of
    // 75 gives 75, and a later need of 50 gives 60 again.
    const int low = qMax(m_setHeights.width(), need), high = qMax(m_setHeights.height(), need);
    // Setting the heights can cause a resize, which calls this method again; the comparison ends
    // that cycle.
    if (minimumHeight() != low || maximumHeight() != high) {
        setMinimumHeight(low);
        setMaximumHeight(high);
    }
}

void CommandLinkButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    growToText();
}

void CommandLinkButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.save();
    QStyleOptionButton option;
    initStyleOption(&option);
    option.features |= QStyleOptionButton::DefaultButton;
    // The style draws just the button itself; icon and text are removed from the option because
    // they are painted by hand below.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    const Layout layout = textLayout(painter);
    if (!icon().isNull()) {
        const QSize box = icon().actualSize(iconSize(), QIcon::Normal, QIcon::Off);
        const QPixmap pixmap = icon().pixmap(box, isEnabled() ? QIcon::Normal : QIcon::Disabled,
                                             isChecked() ? QIcon::On : QIcon::Off);
        painter.drawPixmap(9, (height() - box.height()) / 2, pixmap);
    }
    painter.setFont(layout.titleFont);
    style()->drawItemText(&painter, layout.title, layout.textFlags, option.palette, isEnabled(), text(),
                          QPalette::ButtonText);
    // This opacity stays in force for the badge too, until the final restore.
    painter.setOpacity(0.85);
    painter.setFont(layout.descriptionFont);
    style()->drawItemText(&painter, layout.description, layout.textFlags | Qt::AlignLeft | Qt::TextWordWrap, option.palette,
                          isEnabled(), m_description, QPalette::ButtonText);
    if (!m_badge.isEmpty()) {
        QFont badgeFont = font();
        badgeFont.setWeight(75);
        painter.setFont(badgeFont);
        QPalette palette = option.palette;
        palette.setColor(QPalette::All, QPalette::ButtonText, Qt::black);
        style()->drawItemText(&painter, layout.badge, Qt::AlignCenter, palette, isEnabled(), m_badge,
                              QPalette::ButtonText);
    }
    painter.restore();
}
