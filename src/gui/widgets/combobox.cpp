/*
 * Keeps wheel scrolling from changing a combo box by accident and controls how popup entries are
 * sized and drawn. The font delegate resolves one font per entry in entryFont, and paint hands the
 * base delegate a copy of the option carrying it.
 */
#include "gui/widgets/combobox.h"

#include "gui/widgets/focuswheel.h"

#include <QFontDatabase>
#include <QWheelEvent>

ComboBox::ComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // Leaves out wheel focus; with it, turning the wheel would focus the box and so pass the test
    // in wheelEvent.
    setFocusPolicy(Qt::StrongFocus);
}

void ComboBox::mousePressEvent(QMouseEvent *event)
{
    QComboBox::mousePressEvent(event);
    emit clicked();
}

void ComboBox::wheelEvent(QWheelEvent *event)
{
    if (takesWheel(this, event))
        QComboBox::wheelEvent(event);
}

ComboBoxPopupItemDelegate::ComboBoxPopupItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QSize ComboBoxPopupItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(35);
    return size;
}

FontComboBoxPopupItemDelegate::FontComboBoxPopupItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QFont FontComboBoxPopupItemDelegate::entryFont(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem copy(option);
    initStyleOption(&copy, index);
    QFont font = copy.font;
    font.setPixelSize(16);
    if (QFontDatabase().writingSystems(copy.text).contains(QFontDatabase::Latin))
        font.setFamily(copy.text);
    return font;
}

void FontComboBoxPopupItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    QStyleOptionViewItem copy(option);
    initStyleOption(&copy, index);
    // The base paint runs initStyleOption again, so font attributes the model supplies through
    // Qt::FontRole still win over these.
    copy.font = entryFont(option, index);
    QStyledItemDelegate::paint(painter, copy, index);
}
