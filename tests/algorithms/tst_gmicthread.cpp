/*
 * Runs G'MIC command strings on worker threads over small float images and checks the pixels, the
 * success flag and the log. Each case owns the image list and the flag and hands the thread their
 * addresses, so the thread has to end before either is read or goes out of scope. Most cases call
 * wait() for that, while the cancel cases rely on cancel() or the destructor to end the run.
 */
#include "algorithms/gmicthread.h"
#include "testsupport.h"

#include <QtTest>

#include <algorithm>

namespace {
// One w x h RGB float image filled with value (the list type is not copyable).
void grey(gmic_list<float> &list, unsigned w, unsigned h, float value)
{
    list.assign(1);
    list._data[0].assign(w, h, 1, 3);
    std::fill(list._data[0]._data, list._data[0]._data + w * h * 3, value);
}
}

class TestGmicThread : public QObject
{
    Q_OBJECT
private slots:
    void runs_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("images");
        // The plus form keeps its input and appends the result, so one image becomes two.
        QTest::newRow("duplicate and blur") << QStringLiteral("+blur[0] 2") << true << 2;
        QTest::newRow("resize") << QStringLiteral("-resize 8,4,100%,100%,5 -sharpen 0") << true << 1;
        // The -1 is a filler, since runs() compares the image count only for commands that
        // succeed.
        QTest::newRow("unknown command") << QStringLiteral("-nosuchcommandxyz 3") << false << -1;
    }
    void runs()
    {
        QFETCH(QString, command);
        QFETCH(bool, ok);
        QFETCH(int, images);
        TestSupport::LogCapture log;
        gmic_list<float> list;
        grey(list, 16, 16, 100.f);
        // Starts as true, so the failing row passes only if the run itself writes false.
        bool flag = true;
        GmicThread thread;
        thread.setCommand(command, &list, &flag);
        thread.start(QThread::InheritPriority);
        QVERIFY(thread.wait());
        QCOMPARE(flag, ok);
        if (ok) {
            QCOMPARE(int(list._width), images);
            QVERIFY(!log.contains(QStringLiteral("ERROR:")));
        } else {
            QVERIFY(log.contains(QStringLiteral("ERROR:")));
            QVERIFY(!thread.errorText().isEmpty());
            QVERIFY(!thread.failureMessage().contains(QStringLiteral("memory")));
        }
    }

    void twoThreadsKeepTheirOwnLists()
    {
        // Sizes, values and operations all differ, so a mix-up between the threads shows: 10 + 5
        // gives 15 and 20 * 2 gives 40.
        gmic_list<float> a, b;
        grey(a, 4, 4, 10.f);
        grey(b, 6, 6, 20.f);
        bool okA = true, okB = true;
        GmicThread ta, tb;
        ta.setCommand(QStringLiteral("-add 5"), &a, &okA);
        tb.setCommand(QStringLiteral("-mul 2"), &b, &okB);
        ta.start();
        tb.start();
        QVERIFY(ta.wait() && tb.wait());
        QVERIFY(okA && okB);
        QCOMPARE(a._data[0](0, 0, 0, 0), 15.f);
        QCOMPARE(b._data[0](0, 0, 0, 0), 40.f);
        QCOMPARE(int(b._data[0]._width), 6);
    }

    // A run that would take hours ends as soon as it is cancelled (or its thread object
    // goes), reported as a failure.
    void cancelEndsALongRun_data()
    {
        QTest::addColumn<bool>("byDestructor");
        QTest::newRow("cancel") << false;
        QTest::newRow("destructor") << true;
    }
    void cancelEndsALongRun()
    {
        QFETCH(bool, byDestructor);
        TestSupport::LogCapture log;
        gmic_list<float> list;
        grey(list, 64, 64, 50.f);
        bool flag = true;
        {
            // The inner block ends the thread object's life before the checks, and while list and
            // flag still exist. In the destructor row nothing else stops the run.
            GmicThread thread;
            thread.setCommand(QStringLiteral("-repeat 100000000 -blur 1 -done"), &list, &flag);
            thread.start();
            if (!byDestructor) {
                thread.cancel();
                // There is no wait() in between, so cancel() has to return with the thread already
                // ended.
                QVERIFY(thread.isFinished());
            }
        }
        QVERIFY(!flag);
        QVERIFY(log.contains(QStringLiteral("ERROR:")));
    }

    // Runs after runs (each handing its interpreter on to the next, failed ones
    // included) give the same bytes as the first.
    void reusedInterpretersGiveTheSameResult()
    {
        // Returns the samples of the filtered image, or an empty vector if the run failed. A
        // command in before runs first on an unrelated image, in a thread that has finished by the
        // time the measured one starts.
        const auto blurred = [](const QString &before) {
            gmic_list<float> list;
            grey(list, 24, 16, 0.f);
            list._data[0](12, 8, 0, 0) = 255.f;
            bool ok = true;
            if (!before.isEmpty()) {
                gmic_list<float> other;
                grey(other, 8, 8, 1.f);
                GmicThread first;
                first.setCommand(before, &other, &ok);
                first.start();
                first.wait();
                // Both threads write the same flag, so a failure of the first run must be wiped or
                // it would count against the second.
                ok = true;
            }
            GmicThread thread;
            thread.setCommand(QStringLiteral("-blur 1.5 -sharpen 20"), &list, &ok);
            thread.start();
            thread.wait();
            return ok ? std::vector<float>(list._data[0]._data, list._data[0]._data + 24 * 16 * 3) : std::vector<float>();
        };
        TestSupport::LogCapture log;
        const std::vector<float> reference = blurred(QString());
        QVERIFY(!reference.empty());
        QCOMPARE(blurred(QStringLiteral("-nosuchcommandxyz")), reference);
        // The earlier run defines a variable, which must leave no trace in the next result.
        QCOMPARE(blurred(QStringLiteral("v=3 -add $v")), reference);
        QCOMPARE(blurred(QString()), reference);
    }

    // A job runs several commands on one worker; a cancel ends it between them.
    void jobRunsCommandsUntilCancelled()
    {
        gmic_list<float> list;
        grey(list, 8, 8, 1.f);
        bool ok = true;
        int runs = 0;
        GmicThread thread;
        thread.setJob(
            [&](GmicThread &self) {
                for (int i = 0; i < 5; ++i) {
                    if (!self.runCommand(QStringLiteral("-add 1"), list))
                        return false;
                    ++runs;
                }
                return true;
            },
            &ok);
        thread.start();
        QVERIFY(thread.wait());
        QVERIFY(ok);
        QCOMPARE(runs, 5);
        // The image starts at 1 and five runs add 1 each, which gives 6.
        QCOMPARE(list._data[0](0, 0, 0, 0), 6.f);

        TestSupport::LogCapture log;
        // Tells this thread that the job body has been entered, so that the cancel below hits a
        // running job and not one yet to begin.
        QAtomicInt started;
        // The finished thread object is used again, with ok still true from the first job. The
        // loop can be left only by returning false.
        thread.setJob(
            [&](GmicThread &self) {
                for (;;) {
                    started.storeRelease(1);
                    if (self.isCancelled())
                        return false;
                    if (!self.runCommand(QStringLiteral("-blur 1"), list))
                        return false;
                }
            },
            &ok);
        thread.start();
        while (!started.loadAcquire())
            QThread::msleep(1);
        thread.cancel();
        QVERIFY(thread.isFinished());
        QVERIFY(!ok);
        QVERIFY(log.contains(QStringLiteral("cancelled")));
    }
};

QTEST_MAIN(TestGmicThread)
#include "tst_gmicthread.moc"
