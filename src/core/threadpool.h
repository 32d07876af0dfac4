#pragma once
// Forks and joins a list of worker threads: run() starts every worker with the
// pool's own priority and waits for each in list order.
#include <QList>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <functional>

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

// Rows [0, count) handed out in chunks to whichever worker asks next, so a worker
// that is paused leaves its rows to the others. reset() before the workers start.
class RowQueue
{
public:
    void reset(int count, int chunk);
    // The next chunk [first, last); false when every row has been handed out.
    bool take(int &first, int &last);

private:
    std::atomic<int> next{0};
    int count = 0;
    int chunk = 1;
};

// Rows of a pixel pass a worker takes at a time: small enough to balance, large
// enough that a chunk's bookkeeping costs nothing.
constexpr int RowChunk = 8;

// The row workers of the CPU pixel passes: run(count, f) calls f(first, last) over
// chunks of [0, count) on up to omp_get_max_threads() threads, the caller included,
// and returns when every chunk is done. Idle workers sleep. A run started from
// inside a run, or while another thread's run is going, works on the caller alone
// or waits its turn respectively.
namespace RowWorkers {
void run(int count, int chunk, const std::function<void(int, int)> &f);
}
