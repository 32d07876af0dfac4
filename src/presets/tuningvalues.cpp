/*
 * Keeps a single process-wide record behind one mutex; readers get a copy, and writers change the
 * record under the same lock.
 */
#include "presets/tuningvalues.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex &tuningMutex()
{
    static QMutex mutex;
    return mutex;
}

// Hold tuningMutex for as long as the returned reference is used.
TuningValues &tuningStore()
{
    static TuningValues values;
    return values;
}

} // namespace

TuningValues TuningValues::current()
{
    QMutexLocker lock(&tuningMutex());
    return tuningStore();
}

void TuningValues::setCurrent(const TuningValues &values)
{
    QMutexLocker lock(&tuningMutex());
    tuningStore() = values;
}

void TuningValues::update(const std::function<void(TuningValues &)> &edit)
{
    QMutexLocker lock(&tuningMutex());
    // The mutex is not recursive, so calling current from edit would deadlock.
    edit(tuningStore());
}
