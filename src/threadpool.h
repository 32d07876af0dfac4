#pragma once
// Forks and joins a list of worker threads: run() starts every worker with the
// pool's own priority and waits for each in list order.
#include <QList>
#include <QMutex>
#include <QThread>

// Countdown of the workers of one batch. Each pool has its own, so batches of
// different pools never count each other's workers.
class BatchCountdown
{
public:
    void reset(int workers);
    // True for exactly the call that brings the count to 0.
    bool finishOne();
    int remaining() const;

private:
    mutable QMutex mutex;
    int count = 0;
};

class ThreadPool : public QThread
{
    Q_OBJECT
public:
    ThreadPool();
    ~ThreadPool() override;

    // The workers of the next runs; not owned.
    void setThreads(const QList<QThread *> &threads);
    const QList<QThread *> &threads() const { return workers; }

    // Shared by the workers this pool runs.
    BatchCountdown *countdown() { return &batch; }

protected:
    void run() override;

private:
    QList<QThread *> workers;
    BatchCountdown batch;
};
