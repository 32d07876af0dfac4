#pragma once
// Objects the main window must have are allocated without exceptions; a failed
// allocation is reported as "can't create <member>" at critical level.
#include <QDebug>

template <typename T>
T *created(T *object, const char *name)
{
    if (!object)
        qCritical().noquote() << "can't create" << name;
    return object;
}
