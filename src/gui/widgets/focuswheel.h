#pragma once
#include <QWheelEvent>
#include <QWidget>

// A value control takes the wheel only while it has keyboard focus; otherwise
// the event is left unaccepted so that it reaches the panel's scroll area.
inline bool takesWheel(const QWidget *control, QWheelEvent *event)
{
    if (control->hasFocus())
        return true;
    event->ignore();
    return false;
}
