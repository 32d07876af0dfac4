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

#include <QHBoxLayout>

// A row of buttons at the right edge.
inline QHBoxLayout *buttonRow(QWidget *first, QWidget *second)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(first);
    row->addWidget(second);
    return row;
}
