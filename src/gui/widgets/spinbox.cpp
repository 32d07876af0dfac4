/*
 * Gives the two label spin boxes arrows that follow the hover state and a filtered wheel. Each
 * event passes through followHover before the base class handles it, and a wheel event reaches the
 * base only when takesWheel agrees. The third box adds no behaviour.
 */
#include "gui/widgets/spinbox.h"

#include "gui/widgets/focuswheel.h"

#include <QEvent>
#include <QStyle>
#include <QWheelEvent>

namespace {
// Shows the arrows while hovered; the sheet keys on the button-symbols property.
void followHover(QAbstractSpinBox *box, const QEvent *event)
{
    if (event->type() != QEvent::HoverEnter && event->type() != QEvent::HoverLeave)
        return;
    box->setButtonSymbols(event->type() == QEvent::HoverEnter ? QAbstractSpinBox::UpDownArrows
                                                              : QAbstractSpinBox::NoButtons);
    // The style evaluates property rules when it polishes a widget, so the box must be unpolished
    // and polished again after the property changes.
    box->style()->unpolish(box);
    box->style()->polish(box);
}
}

LabelSpinBox::LabelSpinBox(QWidget *parent)
    : QSpinBox(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    // Requests the HoverEnter and HoverLeave events that followHover waits for.
    setAttribute(Qt::WA_Hover);
}

bool LabelSpinBox::event(QEvent *event)
{
    followHover(this, event);
    return QSpinBox::event(event);
}

void LabelSpinBox::wheelEvent(QWheelEvent *event)
{
    if (takesWheel(this, event))
        QSpinBox::wheelEvent(event);
}

LabelDoubleSpinBox::LabelDoubleSpinBox(QWidget *parent)
    : QDoubleSpinBox(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_Hover);
}

bool LabelDoubleSpinBox::event(QEvent *event)
{
    followHover(this, event);
    return QDoubleSpinBox::event(event);
}

void LabelDoubleSpinBox::wheelEvent(QWheelEvent *event)
{
    if (takesWheel(this, event))
        QDoubleSpinBox::wheelEvent(event);
}

AlterDoubleSpinBox::AlterDoubleSpinBox(QWidget *parent)
    : QDoubleSpinBox(parent)
{
}
