/*
 * Exercises the helpers that spread work over threads: a pool that starts and awaits threads it is
 * given, a countdown that tells the last finisher, a queue that hands out ranges of rows, and row
 * workers that process such ranges. Coverage is checked by counting: each row has an atomic
 * counter, so a skipped row shows as too low a number and a repeated one as too high. The counters
 * are compared only after the threads that raise them have been joined or the run has returned.
 */
#include "core/threadpool.h"
#include "testsupport.h"

#include <QtTest>

#include <omp.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {
// Records the priority it ran with and that it finished.
class Probe : public QThread
{
public:
    // No QThread priority has the value -1, so a probe that never ran cannot match the expected
    // one.
    std::atomic<int> seenPriority{-1};
    std::atomic<bool> finished{false};

protected:
    void run() override
    {
        // Read inside run() because QThread reports InheritPriority for a thread that is not
        // running.
        seenPriority = int(priority());
        finished = true;
    }
};
}

class TestThreadPool : public QObject
{
    Q_OBJECT
private slots:
    void runsAllWithItsPriority()
    {
        // The probes are owned here and the list holds bare pointers to them. The pool is declared
        // later and so is destroyed first, while its threads still exist.
        std::vector<std::unique_ptr<Probe>> probes;
        QList<QThread *> threads;
        for (int i = 0; i < 5; ++i) {
            probes.emplace_back(new Probe);
            threads.append(probes.back().get());
        }
        ThreadPool pool;
        pool.setThreads(threads);
        for (int round = 0; round < 2; ++round) {  // reusable
            // Cleared before each start, or the flag from the first round would satisfy the check
            // in the second.
            for (auto &p : probes)
                p->finished = false;
            pool.start(QThread::LowPriority);
            pool.wait();
            for (auto &p : probes) {
                QVERIFY(p->finished);
                // The probe sets its own flag while still inside run(); isFinished() also requires
                // that the thread itself has ended by the time wait() returns.
                QVERIFY(p->isFinished());
                QCOMPARE(p->seenPriority.load(), int(QThread::LowPriority));
            }
        }
    }

    void countdown()
    {
        BatchCountdown c;
        QVERIFY(!c.finishOne());  // nothing started: never reports completion
        c.reset(3);
        QVERIFY(!c.finishOne());
        QVERIFY(!c.finishOne());
        // Of three calls after reset(3) only the last returns true. A fourth returns false again
        // and leaves the count at 0, not at -1.
        QVERIFY(c.finishOne());
        QVERIFY(!c.finishOne());
        QCOMPARE(c.remaining(), 0);

        // Each pool has its own countdown: finishing the only item of b must leave both items of a
        // open.
        ThreadPool a, b;
        a.countdown()->reset(2);
        b.countdown()->reset(1);
        QVERIFY(b.countdown()->finishOne());
        QCOMPARE(a.countdown()->remaining(), 2);
    }

    // Every row is handed out exactly once, whoever asks, in chunks of the given size.
    void rowQueue_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("chunk");
        QTest::newRow("chunks fit") << 64 << 8;
        // 1001 is 125 chunks of 8 and one row more, so the last range holds a single row.
        QTest::newRow("last chunk short") << 1001 << 8;
        QTest::newRow("fewer rows than a chunk") << 3 << 8;
        QTest::newRow("no rows") << 0 << 8;
    }
    void rowQueue()
    {
        QFETCH(int, rows);
        QFETCH(int, chunk);
        RowQueue queue;
        queue.reset(rows, chunk);
        // Atomics can be neither copied nor moved, so the vector gets its final size at once. The
        // extra element keeps it from being empty when there are no rows.
        std::vector<std::atomic<int>> seen(size_t(rows) + 1);
        auto worker = [&] {
            int first, last;
            while (queue.take(first, last)) {
                // Ranges are half open and never empty, and the upper bound is checked before it
                // is used as an index. A failure here returns from the lambda only, which ends
                // this one worker.
                QVERIFY(last - first <= chunk && first < last && last <= rows);
                for (int y = first; y < last; ++y)
                    ++seen[size_t(y)];
            }
        };
        std::vector<std::thread> threads;
        for (int i = 0; i < 5; ++i)
            threads.emplace_back(worker);
        for (std::thread &t : threads)
            t.join();
        for (int y = 0; y < rows; ++y)
            QCOMPARE(seen[size_t(y)].load(), 1);
    }

    // The row workers cover each row once, at any thread count, from several callers at
    // once and from inside a run (which then works on its own thread).
    void rowWorkers()
    {
        // The thread count outlives this test, so it is put back at the end.
        const int previous = omp_get_max_threads();
        for (int threads : {1, 3, 8}) {
            omp_set_num_threads(threads);
            std::vector<std::atomic<int>> seen(1000);
            auto pass = [&] {
                RowWorkers::run(1000, RowChunk, [&](int first, int last) {
                    for (int y = first; y < last; ++y)
                        ++seen[size_t(y)];
                });
            };
            // Two callers run the same pass at the same time, so each of the 1000 rows must end up
            // counted twice.
            std::thread other(pass);
            pass();
            other.join();
            std::atomic<int> inner{0};
            // Each of the 40 outer rows starts a run over 100 rows from inside the outer run.
            // Adding up the range lengths must give 40 * 100 = 4000, whichever way the rows are
            // split.
            RowWorkers::run(40, 4, [&](int first, int last) {
                for (int y = first; y < last; ++y)
                    RowWorkers::run(100, 4, [&](int from, int to) { inner += to - from; });
            });
            for (auto &n : seen)
                QCOMPARE(n.load(), 2);
            QCOMPARE(inner.load(), 40 * 100);
        }
        omp_set_num_threads(previous);
    }
};

QTEST_MAIN(TestThreadPool)
#include "tst_threadpool.moc"
