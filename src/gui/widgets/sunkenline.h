#pragma once
// The thin sunken rule the panels draw under and beside their headings.
#include <QFrame>

inline QFrame *sunkenLine(QWidget *parent, const char *name = nullptr)
{
    auto *line = new QFrame(parent);
    if (name)
        line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setMaximumHeight(2);
    return line;
}
