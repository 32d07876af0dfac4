// test-labels: tsan
// Thread-sanitizer builds only: a child process races on purpose in this
// program's own code and must be reported under the options and suppressions
// the tests run with, while the same data handed over in the order Qt,
// OpenMP and OpenCV give (queued call, thread end, mutex, wait condition,
// thread pool, OpenMP barrier and join, OpenCV loop) must not be.
#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QMutex>
#include <QProcess>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>
#include <QtConcurrent>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <omp.h>
#include <opencv2/core/utility.hpp>

namespace {

const char *const childSwitch = "--race-child";

struct Shared
{
    // Set once the main thread has read; seen through a relaxed load, which
    // gives the sanitizer no order, so the late write always comes second.
    // Apart from the value: the sanitizer keeps only a few accesses for each
    // eight bytes, and the waiting loads would push the read out.
    alignas(64) std::atomic<bool> read{false};
    alignas(64) int value = 0;
    char bytes[256] = {};
    QMutex mutex;
    QWaitCondition changed;
    bool ready = false;
};

// Writes the shared data on its own thread, before or after telling the main
// thread, as the case asks.
class Writer : public QThread
{
    Q_OBJECT
public:
    Writer(Shared &shared, const QByteArray &mode) : shared(shared), mode(mode) {}

signals:
    void written();

protected:
    void run() override
    {
        if (mode == "write after signal") {
            emit written();
            awaitRead();
            shared.value = 2;
        } else if (mode == "copy after signal") {
            emit written();
            awaitRead();
            char source[sizeof shared.bytes];
            std::memset(source, 7, sizeof source);
            // Through the library call, not an inlined copy.
            void *(*volatile copy)(void *, const void *, size_t) = std::memcpy;
            copy(shared.bytes, source, sizeof source);
        } else if (mode == "write before signal") {
            shared.value = 2;
            emit written();
        } else if (mode == "mutex") {
            QMutexLocker lock(&shared.mutex);
            shared.value += 2;
        } else if (mode == "wait condition") {
            shared.value = 2;
            QMutexLocker lock(&shared.mutex);
            shared.ready = true;
            shared.changed.wakeAll();
        } else {
            shared.value = 2;
        }
    }

private:
    void awaitRead()
    {
        while (!shared.read.load(std::memory_order_relaxed))
            QThread::yieldCurrentThread();
    }

    Shared &shared;
    const QByteArray mode;
};

// Reads the shared data in a slot of the main thread.
class Reader : public QObject
{
    Q_OBJECT
public:
    Reader(Shared &shared, bool bytes) : shared(shared), bytes(bytes) {}
    int seen = 0;

public slots:
    // Reads the value, or every byte of the array: against a single byte, a
    // late copy over the whole array goes unreported now and then, and with
    // the array read too, a late write of the value does.
    void read()
    {
        if (bytes) {
            for (char byte : shared.bytes)
                seen += byte;
        } else {
            seen = shared.value;
        }
        shared.read.store(true, std::memory_order_relaxed);
        QCoreApplication::quit();
    }

private:
    Shared &shared;
    const bool bytes;
};

int runChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray mode = argv[2];
    Shared shared;
    Reader reader(shared, mode == "copy after signal");

    if (mode == "thread pool") {
        QThreadPool pool;
        pool.start([&shared] { shared.value = shared.bytes[0] + 2; });
        pool.waitForDone();
        reader.read();
        return reader.seen == 2 ? 0 : 1;
    }
    if (mode == "concurrent run") {
        QFutureWatcher<int> watcher;
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcher<int>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(QtConcurrent::run([&shared] {
            shared.value = 2;
            return shared.bytes[0] + 3;
        }));
        if (!watcher.isFinished())
            loop.exec();
        const int result = watcher.result();
        reader.read();
        return reader.seen == 2 && result == 3 ? 0 : 1;
    }

    if (mode == "OpenMP barrier and join") {
        omp_set_num_threads(2);
        int seen[2] = {};
#pragma omp parallel
        {
            const int self = omp_get_thread_num();
            if (self == 0)
                shared.value = 2;
#pragma omp barrier
            seen[self] = shared.value + shared.bytes[self];
        }
        reader.read();
        return seen[0] == 2 && seen[1] == 2 && reader.seen == 2 ? 0 : 1;
    }
    if (mode == "OpenCV stripes") {
        cv::parallel_for_(cv::Range(0, int(sizeof shared.bytes)), [&shared](const cv::Range &range) {
            for (int i = range.start; i < range.end; ++i)
                shared.bytes[i] = char(i % 7);
        });
        int sum = 0;
        for (char b : shared.bytes)
            sum += b;
        return sum > 0 ? 0 : 1;
    }

    Writer writer(shared, mode);
    if (mode == "thread end") {
        writer.start();
        writer.wait();
        reader.read();
    } else if (mode == "mutex") {
        writer.start();
        {
            QMutexLocker lock(&shared.mutex);
            shared.value += 0;
        }
        writer.wait();
        QMutexLocker lock(&shared.mutex);
        reader.read();
    } else if (mode == "wait condition") {
        writer.start();
        {
            QMutexLocker lock(&shared.mutex);
            while (!shared.ready)
                shared.changed.wait(&shared.mutex);
        }
        reader.read();
        writer.wait();
    } else {
        QObject::connect(&writer, &Writer::written, &reader, &Reader::read);
        writer.start();
        app.exec();
        writer.wait();
    }
    return reader.seen > 0 ? 0 : 1;
}

} // namespace

class TestRaceCanary : public QObject
{
    Q_OBJECT

private slots:
    void handOver_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<bool>("race");
        QTest::newRow("write after signal") << QByteArray("write after signal") << true;
        QTest::newRow("copy after signal") << QByteArray("copy after signal") << true;
        QTest::newRow("write before signal") << QByteArray("write before signal") << false;
        QTest::newRow("thread end") << QByteArray("thread end") << false;
        QTest::newRow("mutex") << QByteArray("mutex") << false;
        QTest::newRow("wait condition") << QByteArray("wait condition") << false;
        QTest::newRow("thread pool") << QByteArray("thread pool") << false;
        QTest::newRow("concurrent run") << QByteArray("concurrent run") << false;
        QTest::newRow("OpenMP barrier and join") << QByteArray("OpenMP barrier and join") << false;
        QTest::newRow("OpenCV stripes") << QByteArray("OpenCV stripes") << false;
    }

    void handOver()
    {
        QFETCH(QByteArray, mode);
        QFETCH(bool, race);
        // The child runs with this program's environment: the options and
        // suppressions file the test runner sets.
        QVERIFY2(qgetenv("TSAN_OPTIONS").contains("suppressions="), "run through ctest, which sets the suppressions");
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(childSwitch), QString::fromLatin1(mode)});
        QVERIFY(child.waitForFinished(300000));
        const QByteArray errors = child.readAllStandardError();
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        if (race) {
            // One report, and both of its accesses are in this file: the
            // worker's write and the slot's read.
            QCOMPARE(errors.count("WARNING: ThreadSanitizer:"), 1);
            const int at = errors.indexOf("WARNING: ThreadSanitizer: data race");
            QVERIFY2(at >= 0, errors.constData());
            const QList<QByteArray> parts = errors.mid(at).split('\n');
            QStringList accesses;
            for (const QByteArray &line : parts) {
                const QString text = QString::fromLocal8Bit(line).trimmed();
                if (text.contains(QLatin1String(" of size ")))
                    accesses << QString();
                else if (!accesses.isEmpty() && text.startsWith(QLatin1Char('#')))
                    accesses.last() += text + QLatin1Char('\n');
                else if (!accesses.isEmpty() && accesses.size() == 2 && text.isEmpty())
                    break;
            }
            QCOMPARE(accesses.size(), 2);
            for (const QString &stack : qAsConst(accesses))
                QVERIFY2(stack.contains(QLatin1String("tst_racecanary.cpp")), errors.constData());
            // The sanitizer's own exit code for a run with reports.
            QCOMPARE(child.exitCode(), 66);
        } else {
            QVERIFY2(!errors.contains("ThreadSanitizer"), errors.constData());
            QCOMPARE(child.exitCode(), 0);
        }
    }
};

int main(int argc, char **argv)
{
    if (argc > 2 && qstrcmp(argv[1], childSwitch) == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestRaceCanary test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_racecanary.moc"
