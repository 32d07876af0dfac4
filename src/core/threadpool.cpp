/*
 * Runs work on several threads in two ways. ThreadPool is itself a thread that starts a given list
 * of QThreads and waits for them, with BatchCountdown telling which worker finished last.
 * RowWorkers keeps sleeping threads and shares out rows through a RowQueue: the caller publishes a
 * job, works along, then waits for the helpers that joined.
 */
#include "core/threadpool.h"

#include <QMutexLocker>

#include <omp.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

void BatchCountdown::reset(int workers)
{
    QMutexLocker lock(&mutex);
    count = workers;
}

// With 3 workers the calls return false, false, true; further calls return false and leave the
// count at 0.
bool BatchCountdown::finishOne()
{
    QMutexLocker lock(&mutex);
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

void RowQueue::reset(int rows, int rowsAtATime)
{
    count = std::max(rows, 0);
    // A chunk of 0 would never move next forward, and take() would hand out empty ranges for ever.
    chunk = std::max(rowsAtATime, 1);
    next.store(0);
}

bool RowQueue::take(int &first, int &last)
{
    // The atomic add gives each caller its own start. With 20 rows in chunks of 8 the ranges are
    // [0,8), [8,16) and [16,20); the next start, 24, ends the work.
    const int start = next.fetch_add(chunk);
    if (start >= count)
        return false;
    first = start;
    last = std::min(count, start + chunk);
    return true;
}

namespace {
// Marks threads that are executing rows. A nested run must not reach Workers::run, where it would
// wait on runMutex for the very run it belongs to.
thread_local bool insideRun = false;

class Workers
{
public:
    static Workers &instance()
    {
        static Workers workers;
        return workers;
    }

    void run(int count, int chunk, const std::function<void(int, int)> &f)
    {
        std::lock_guard<std::mutex> one(runMutex);
        const int wanted = std::clamp(omp_get_max_threads(), 1, 256);
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Threads are only added, never ended between runs; helpers limits how many join when
            // the wanted number has dropped. With 8 wanted, 7 help the caller.
            while (int(threads.size()) < wanted - 1)
                threads.emplace_back([this] { loop(); });
            job = &f;
            queue.reset(count, chunk);
            helpers = wanted - 1;
            ++generation;
        }
        wake.notify_all();
        work();
        std::unique_lock<std::mutex> lock(mutex);
        helpers = 0; // the rows are gone: workers not awake yet stay asleep
        // job points to the caller's function, so run() may not return while a helper can still
        // call it.
        finished.wait(lock, [this] { return busy == 0; });
        job = nullptr;
    }

    ~Workers()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (std::thread &t : threads)
            t.join();
    }

private:
    void work()
    {
        insideRun = true;
        int first, last;
        while (queue.take(first, last))
            (*job)(first, last);
        insideRun = false;
    }

    void loop()
    {
        unsigned seen = 0;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || (generation != seen && helpers > 0); });
            if (stopping)
                return;
            // Remembering the generation keeps a thread from joining the same run twice. helpers
            // and busy change under one lock, so run() sees a helper either as not joined or as
            // busy.
            seen = generation;
            --helpers;
            ++busy;
            lock.unlock();
            work();
            lock.lock();
            if (--busy == 0)
                finished.notify_all();
        }
    }

    std::mutex runMutex;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::vector<std::thread> threads;
    const std::function<void(int, int)> *job = nullptr;
    RowQueue queue;
    unsigned generation = 0;
    int helpers = 0; // workers that may still join the current run
    int busy = 0;
    bool stopping = false;
};
}

void RowWorkers::run(int count, int chunk, const std::function<void(int, int)> &f)
{
    if (count <= 0)
        return;
    if (insideRun || count <= chunk || omp_get_max_threads() <= 1) {
        f(0, count);
        return;
    }
    Workers::instance().run(count, chunk, f);
}
