/*
 * Styles a label like a link and turns each mouse press into clicked(). The label can filter its
 * own events, which is how enter and leave switch the underline.
 */
#include "gui/widgets/clickablelabel.h"

#include <QEvent>

ClickableLabel::ClickableLabel(QWidget *parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setUnderline(true);
    installEventFilter(this);
}

ClickableLabel::ClickableLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setText(text);
}

void ClickableLabel::setUnderline(bool on)
{
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

void ClickableLabel::setUnderlineOnHover(bool on)
{
    // Hover mode starts without the underline, and eventFilter adds it on enter; turning the mode
    // off restores the permanent one.
    setUnderline(!on);
    m_underlineOnHover = on;
    setMouseTracking(on);
}

bool ClickableLabel::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QLabel::eventFilter(watched, event);
    if (m_underlineOnHover && watched == this) {
        if (event->type() == QEvent::Enter)
            setUnderline(true);
        else if (event->type() == QEvent::Leave)
            setUnderline(false);
    }
    return result;
}

void ClickableLabel::mousePressEvent(QMouseEvent *)
{
    emit clicked();
}
