#pragma once
// Small helpers of the online dialogs' forms, whose controls sit at fixed places.
#include <QFont>
#include <QRect>
#include <QWidget>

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

inline void setBold(QWidget *widget, bool bold = true)
{
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}

} // namespace FormParts
