#pragma once
// For tests that close whatever modal window comes up: a window seen for the first time may
// still be inside exec()'s show (which runs pending events when no application loop runs),
// and a close from there would leave its loop waiting for ever. A window still the active
// modal one at the next look is inside its loop.
#include <QApplication>
#include <QPointer>
#include <QWidget>

class SettledModal
{
public:
    // The active modal widget when it was the active one at the previous call too, else null.
    QWidget *take()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal != m_seen) {
            m_seen = modal;
            return nullptr;
        }
        m_seen = nullptr;
        return modal;
    }

private:
    QPointer<QWidget> m_seen;
};
