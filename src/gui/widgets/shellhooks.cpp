/*
 * Stores the main window and two callbacks in function-local statics, each created on first use.
 * The window pointer is guarded and reads null once the window is destroyed; with no callback
 * installed, the queries answer false or null.
 */
#include "gui/widgets/shellhooks.h"

#include <QPointer>

namespace {
QPointer<QWidget> &mainWindow()
{
    static QPointer<QWidget> window;
    return window;
}

std::function<bool()> &tutorialQuery()
{
    static std::function<bool()> query;
    return query;
}

std::function<QWidget *()> &previewQuery()
{
    static std::function<QWidget *()> query;
    return query;
}
}

QWidget *mainWindowWidget()
{
    return mainWindow().data();
}

void setMainWindowWidget(QWidget *window)
{
    mainWindow() = window;
}

namespace ShellHooks {
void setTutorialActive(std::function<bool()> query)
{
    tutorialQuery() = std::move(query);
}

bool tutorialActive()
{
    return tutorialQuery() && tutorialQuery()();
}

void setPreviewStrip(std::function<QWidget *()> query)
{
    previewQuery() = std::move(query);
}

QWidget *previewStrip()
{
    return previewQuery() ? previewQuery()() : nullptr;
}
}
