/*
 * Adjusts a few stock Qt widgets by overriding single steps of their event handling, sizing or
 * painting and leaving the rest to the base class.
 */
#include "gui/widgets/views.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

PlainTextEdit::PlainTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_opacity(new QGraphicsOpacityEffect(this))
{
    setGraphicsEffect(m_opacity);
}

void PlainTextEdit::paintEvent(QPaintEvent *event)
{
    // Set on each paint, so a change of the enabled state needs no handler of its own.
    m_opacity->setOpacity(isEnabled() ? 1.0 : 0.6);
    QPlainTextEdit::paintEvent(event);
}

ScrollArea::ScrollArea()
    : QScrollArea()
{
}

ScrollArea::ScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
}

QSize ScrollArea::sizeHint() const
{
    QSize size = QScrollArea::sizeHint();
    if (m_hintHeight >= 0)
        size.setHeight(m_hintHeight);
    return size;
}

ListWidget::ListWidget(QWidget *parent)
    : QListWidget(parent)
{
}

void ListWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        QListWidget::mousePressEvent(event);
}

void ListWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete)
        QListWidget::keyPressEvent(event);
    else
        event->ignore();
}

void ListWidget::updateGeometries()
{
    // The base call sets the scroll bar's steps itself, so the fixed step has to come after it.
    QListWidget::updateGeometries();
    verticalScrollBar()->setSingleStep(20);
}

PreviewDelegate::PreviewDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QStyleOptionViewItem PreviewDelegate::adjustedOption(const QStyleOptionViewItem &option)
{
    QStyleOptionViewItem copy(option);
    // Selection moves into the active flag: a selected entry loses State_Selected and gains
    // State_Active, any other entry loses State_Active.
    if (copy.state & QStyle::State_Selected) {
        copy.state &= ~QStyle::State_Selected;
        copy.state |= QStyle::State_Active;
    } else {
        copy.state &= ~QStyle::State_Active;
    }
    return copy;
}

void PreviewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, adjustedOption(option), index);
}
