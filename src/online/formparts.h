#pragma once
// Small helpers of the online dialogs' forms, whose controls sit at fixed places.
#include <QFont>
#include <QLabel>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <initializer_list>

namespace FormParts {

template <class W> W *placed(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

// Keeps the rest of the widget's font.
inline void setPixelSize(QWidget *widget, int size)
{
    QFont font = widget->font();
    font.setPixelSize(size);
    widget->setFont(font);
}

// A placed word-wrapped label grows to show its whole text and the widgets placed below it
// move down as much; answers the growth.
inline int growToText(QLabel *label, std::initializer_list<QWidget *> below)
{
    const int growth = std::max(0, label->heightForWidth(label->width()) - label->height());
    if (growth == 0)
        return 0;
    label->resize(label->width(), label->height() + growth);
    for (QWidget *widget : below)
        widget->move(widget->x(), widget->y() + growth);
    return growth;
}

inline void setBold(QWidget *widget, bool bold = true)
{
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}

} // namespace FormParts
