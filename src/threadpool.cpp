/*
 * Runs a list of workers to completion from the pool's own thread and offers a mutex-guarded
 * countdown for one batch.
 */
#include "threadpool.h"

#include <QMutexLocker>

void BatchCountdown::reset(int workers)
{
    QMutexLocker lock(&mutex);
    count = workers;
}

bool BatchCountdown::finishOne()
{
    QMutexLocker lock(&mutex);
    // Surplus calls leave the count at 0 and answer false.
    if (count <= 0)
        return false;
    return --count == 0;
}

int BatchCountdown::remaining() const
{
    QMutexLocker lock(&mutex);
    return count;
}

ThreadPool::ThreadPool() : QThread(nullptr) {}

ThreadPool::~ThreadPool()
{
    // Destroying a QThread that still runs is fatal, so this blocks until run() has returned.
    wait();
}

void ThreadPool::setThreads(const QList<QThread *> &threads)
{
    workers = threads;
}

void ThreadPool::run()
{
    const Priority p = priority();
    for (QThread *t : workers)
        t->start(p);
    for (QThread *t : workers)
        t->wait();
}
