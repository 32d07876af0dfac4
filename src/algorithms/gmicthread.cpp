#include "algorithms/gmicthread.h"

#include "core/logging.h"

#include <QMutex>

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

namespace {
// The library crashes when interpreters make their first run at the same time:
// the first thread to start makes one small run under this lock, and every run
// waits until it has finished; later runs go in parallel.
QMutex g_firstRunLock;
std::atomic<bool> g_warm{false};

void warmUp()
{
    if (g_warm.load())
        return;
    QMutexLocker lock(&g_firstRunLock);
    if (g_warm.load())
        return;
    try {
        gmic_list<float> images;
        gmic_list<char> names;
        gmic interpreter;
        interpreter.run("-v -", images, names);
    } catch (...) {
        // The real run reports its own failure.
    }
    g_warm.store(true);
}

// Idle interpreters, handed out to later runs. Only interpreters whose run ended
// cleanly come back; the pool holds one per core at most. Never destroyed, so no
// interpreter outlives the library at exit.
class InterpreterPool
{
public:
    std::unique_ptr<gmic> take()
    {
        {
            QMutexLocker lock(&m_lock);
            if (!m_idle.empty()) {
                std::unique_ptr<gmic> interpreter = std::move(m_idle.back());
                m_idle.pop_back();
                return interpreter;
            }
        }
        return std::make_unique<gmic>();
    }
    void give(std::unique_ptr<gmic> interpreter)
    {
        QMutexLocker lock(&m_lock);
        if (int(m_idle.size()) < std::max(2, QThread::idealThreadCount()))
            m_idle.push_back(std::move(interpreter));
    }

private:
    QMutex m_lock;
    std::vector<std::unique_ptr<gmic>> m_idle;
};

InterpreterPool &pool()
{
    static InterpreterPool *instance = new InterpreterPool;
    return *instance;
}
} // namespace

GmicThread::GmicThread()
    : QThread(nullptr)
{
}

GmicThread::~GmicThread()
{
    cancel();
}

void GmicThread::setCommand(const QString &command, gmic_list<float> *images, bool *ok)
{
    m_command = command;
    m_images = images;
    m_job = nullptr;
    m_ok = ok;
    m_abort = false;
    m_outOfMemory = false;
    m_error.clear();
}

void GmicThread::setJob(Job job, bool *ok)
{
    setCommand(QString(), nullptr, ok);
    m_job = std::move(job);
}

void GmicThread::cancel()
{
    __atomic_store_n(&m_abort, true, __ATOMIC_RELEASE);
    wait();
}

QString GmicThread::failureMessage() const
{
    if (m_outOfMemory)
        return tr("Not enough memory to complete the operation.");
    return tr("The operation could not be completed.");
}

void GmicThread::fail(const QString &message, bool outOfMemory)
{
    m_failed = true;
    m_error = message;
    m_outOfMemory = outOfMemory;
    TLOG_ERROR << "ERROR:" << message;
    if (m_ok)
        *m_ok = false;
}

bool GmicThread::runCommand(const QString &command, gmic_list<float> &images)
{
    if (m_failed)
        return false;
    if (!m_interpreter) {
        fail(QStringLiteral("no interpreter"), false);
        return false;
    }
    const QByteArray text = command.toLatin1();
    try {
        gmic_list<char> names;
        m_interpreter->run(text.constData(), images, names, nullptr, &m_abort);
        if (isCancelled())
            fail(QStringLiteral("cancelled"), false);
    } catch (const gmic_exception &e) {
        fail(QString::fromLocal8Bit(e.what() ? e.what() : ""), false);
    } catch (const std::bad_alloc &) {
        fail(QStringLiteral("out of memory"), true);
    } catch (const std::exception &e) {
        fail(QString::fromLocal8Bit(e.what()), false);
    } catch (...) {
        fail(QStringLiteral("unknown failure"), false);
    }
    return !m_failed;
}

void GmicThread::run()
{
    m_failed = false;
    if (!m_images && !m_job) {
        fail(QStringLiteral("no image list"), false);
        return;
    }
    warmUp();
    if (m_singleThreaded)
        omp_set_num_threads(1);
    std::unique_ptr<gmic> interpreter;
    try {
        interpreter = pool().take();
    } catch (const std::bad_alloc &) {
        fail(QStringLiteral("out of memory"), true);
        return;
    } catch (...) {
        fail(QStringLiteral("the interpreter could not be made"), false);
        return;
    }
    m_interpreter = interpreter.get();
    if (m_job) {
        try {
            if (!m_job(*this) && !m_failed)
                fail(isCancelled() ? QStringLiteral("cancelled") : QStringLiteral("the job failed"), false);
        } catch (const std::bad_alloc &) {
            fail(QStringLiteral("out of memory"), true);
        }
    } else {
        runCommand(m_command, *m_images);
    }
    m_interpreter = nullptr;
    // An interpreter left by a failed or cancelled run may hold half-run state.
    if (!m_failed)
        pool().give(std::move(interpreter));
}
