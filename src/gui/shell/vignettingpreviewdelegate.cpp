/*
 * Sorts each tile into one state, selected before hovered before idle, and has the base class
 * paint it from a copy of the option with changed flags. The frame or the overlay is then drawn on
 * top.
 */
#include "gui/shell/vignettingpreviewdelegate.h"

#include <QPainter>

VignettingPreviewDelegate::VignettingPreviewDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , overlay(QStringLiteral("://resources/vignettingPreview.png"))
{
}

VignettingPreviewDelegate::~VignettingPreviewDelegate() = default;

void VignettingPreviewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    QStyleOptionViewItem copy(option);
    if (option.state & QStyle::State_Selected) {
        copy.state &= ~QStyle::State_Selected;
        copy.state |= QStyle::State_Active;
        QStyledItemDelegate::paint(painter, copy, index);
        painter->save();
        painter->setPen(QPen(QColor(59, 144, 209), 4));
        painter->setBrush(Qt::NoBrush);
        const QRect r = option.rect;
        // The pen is centred on the outline, so the inset of 2 keeps its 4 px inside: across a
        // tile from 0 to 99 it covers 0 to 4 and 96 to 100.
        painter->drawRect(QRect(QPoint(r.left() + 2, r.top() + 2), QPoint(r.right() - 2, r.bottom() - 2)));
        painter->restore();
        return;
    }
    if (option.state & QStyle::State_MouseOver) {
        copy.state &= ~QStyle::State_MouseOver;
        QStyledItemDelegate::paint(painter, copy, index);
        return;
    }
    copy.state &= ~QStyle::State_Active;
    QStyledItemDelegate::paint(painter, copy, index);
    if (overlay.isNull())
        return;
    painter->save();
    // Multiply leaves the thumbnail unchanged under white and darkens it elsewhere.
    painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    painter->drawImage(option.rect.topLeft(), overlay.scaled(option.rect.size(), Qt::IgnoreAspectRatio,
                                                             Qt::FastTransformation));
    painter->restore();
}
