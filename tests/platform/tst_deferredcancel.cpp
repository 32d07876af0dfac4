#include <QtTest>

#include <pthread.h>
#include <time.h>

#include <cstdlib>

namespace {
// The reader's lines, kept so that its arena only grows; freed once the reader has ended.
constexpr int MaxLines = 4096;
void *lines[MaxLines];
int lineCount = 0;

void freeLines()
{
    for (int i = 0; i < lineCount; ++i)
        std::free(lines[i]);
    lineCount = 0;
}

// What a scanner backend's reader does: it asks to be cancelled at any instruction, then
// allocates (its arena grows under the arena's lock) and writes out.
void *allocatingReader(void *)
{
    int old = 0;
    pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, &old);
    for (unsigned i = 1;; ++i) {
        if (lineCount == MaxLines)
            freeLines();
        lines[lineCount++] = std::malloc(100000);
        if (i % 16 == 0)
            pthread_testcancel(); // where the reader would write to its pipe
    }
    return nullptr;
}
}

// A thread that asked for asynchronous cancellation is cancelled at its next cancellation
// point: cancelled inside malloc, it would keep its arena locked and never finish.
class TestDeferredCancel : public QObject
{
    Q_OBJECT
private slots:
    void cancelledReaderFinishes()
    {
        for (int round = 0; round < 20; ++round) {
            pthread_t reader;
            QCOMPARE(pthread_create(&reader, nullptr, allocatingReader, nullptr), 0);
            const timespec pause{0, 200000L + (round % 10) * 50000L};
            nanosleep(&pause, nullptr);
            QCOMPARE(pthread_cancel(reader), 0);
            timespec deadline{};
            clock_gettime(CLOCK_REALTIME, &deadline);
            deadline.tv_sec += 10;
            void *result = nullptr;
            const int joined = pthread_timedjoin_np(reader, &result, &deadline);
            QVERIFY2(joined == 0, qPrintable(QStringLiteral("round %1: the cancelled reader never finished").arg(round)));
            QCOMPARE(result, PTHREAD_CANCELED);
            freeLines();
        }
    }
};

QTEST_APPLESS_MAIN(TestDeferredCancel)
#include "tst_deferredcancel.moc"
