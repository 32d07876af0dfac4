#include "testsupport.h"
#include "threadpool.h"

#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

namespace {
// Records the priority it ran with and that it finished.
class Probe : public QThread
{
public:
    std::atomic<int> seenPriority{-1};
    std::atomic<bool> finished{false};

protected:
    void run() override
    {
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
        std::vector<std::unique_ptr<Probe>> probes;
        QList<QThread *> threads;
        for (int i = 0; i < 5; ++i) {
            probes.emplace_back(new Probe);
            threads.append(probes.back().get());
        }
        ThreadPool pool;
        pool.setThreads(threads);
        for (int round = 0; round < 2; ++round) {  // reusable
            for (auto &p : probes)
                p->finished = false;
            pool.start(QThread::LowPriority);
            pool.wait();
            for (auto &p : probes) {
                QVERIFY(p->finished);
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
        QVERIFY(c.finishOne());
        QVERIFY(!c.finishOne());
        QCOMPARE(c.remaining(), 0);

        ThreadPool a, b;
        a.countdown()->reset(2);
        b.countdown()->reset(1);
        QVERIFY(b.countdown()->finishOne());
        QCOMPARE(a.countdown()->remaining(), 2);
    }
};

QTEST_MAIN(TestThreadPool)
#include "tst_threadpool.moc"
