#pragma once
// Creates a named child widget of a form.
#include <QString>
#include <QWidget>

#include <utility>

template <typename W, typename... Args>
W *namedWidget(QWidget *parent, const char *name, Args &&...args)
{
    auto *widget = new W(std::forward<Args>(args)..., parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
