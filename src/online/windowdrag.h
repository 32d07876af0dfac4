#pragma once
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

// Moves a frameless window with the pointer: a press keeps the pointer's offset
// from the window, each move places the window there, a release ends it.
class WindowDrag
{
public:
    void press(const QMouseEvent *event, const QWidget *window)
    {
        m_offset = event->globalPos() - window->pos();
    }
    void move(const QMouseEvent *event, QWidget *window) const
    {
        if (!m_offset.isNull())
            window->move(event->globalPos() - m_offset);
    }
    void release() { m_offset = QPoint(0, 0); }
    QPoint offset() const { return m_offset; }

private:
    QPoint m_offset;
};
