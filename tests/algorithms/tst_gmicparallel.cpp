// G'MIC runs started at the same moment as the process's first runs: each of
// them finishes with its result (the library's first run is made alone).
#include "algorithms/gmicthread.h"

#include <QtTest>

class TestGmicParallel : public QObject
{
    Q_OBJECT
private slots:
    void firstRunsAtOnce()
    {
        constexpr int Count = 4;
        gmic_list<float> lists[Count];
        bool ok[Count];
        GmicThread threads[Count];
        for (int i = 0; i < Count; ++i) {
            lists[i].assign(1);
            lists[i][0].assign(48, 48, 1, 1);
            for (unsigned k = 0; k < 48 * 48; ++k)
                lists[i][0]._data[k] = float((k * 37 + unsigned(i)) % 255);
            ok[i] = true;
            threads[i].setCommand(QStringLiteral("-blur 2"), &lists[i], &ok[i]);
        }
        for (GmicThread &t : threads)
            t.start();
        for (int i = 0; i < Count; ++i) {
            QVERIFY(threads[i].wait(120000));
            QVERIFY2(ok[i], qPrintable(threads[i].errorText()));
            QCOMPARE(int(lists[i][0]._width), 48);
        }
    }
};

QTEST_MAIN(TestGmicParallel)
#include "tst_gmicparallel.moc"
