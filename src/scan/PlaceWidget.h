#pragma once
// Creates a named child widget at a fixed place of a form.
#include <QRect>
#include <QString>
#include <QWidget>

#include <utility>

template <typename W, typename... Args>
W *placeWidget(QWidget *parent, const char *name, const QRect &geometry, Args &&...args)
{
    auto *widget = new W(std::forward<Args>(args)..., parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}
