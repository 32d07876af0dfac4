// ThreadSanitizer builds only. Qt is not built with the sanitizer, so the order
// its locks, thread joins and queued calls give is invisible to it, and every
// hand-over through them reads as a race. These definitions take the place of
// Qt's for calls made from the program and its libraries, call Qt's own and
// tell the sanitizer about the order they give.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QMetaObject>
#include <QMutex>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <QVariant>
#include <QWaitCondition>

#include <dlfcn.h>
#include <mutex>
#include <sanitizer/tsan_interface.h>
#include <unordered_map>

extern "C" void AnnotateIgnoreSyncBegin(const char *file, int line);
extern "C" void AnnotateIgnoreSyncEnd(const char *file, int line);
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();

namespace {

template <typename F>
F qtOwn(const char *symbol)
{
    void *f = dlsym(RTLD_NEXT, symbol);
    if (!f)
        qFatal("ThreadSanitizer support: %s not found in Qt", symbol);
    return reinterpret_cast<F>(f);
}

#define QT_OWN(type, symbol)                                                                                           \
    static const auto own = qtOwn<type>(symbol)

// Queued calls: every signal emission or queued invocation is a release and
// every delivered call an acquire of this one token.
char queuedCalls;

const char *const finishMarked = "_tsanFinishMarked";

} // namespace

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
    QT_OWN(void (*)(QMutex *), "_ZN6QMutex4lockEv");
    own(this);
    __tsan_acquire(this);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    QT_OWN(bool (*)(QMutex *, int), "_ZN6QMutex7tryLockEi");
    const bool locked = own(this, timeout);
    if (locked)
        __tsan_acquire(this);
    return locked;
}

void QMutex::unlock() noexcept
{
    QT_OWN(void (*)(QMutex *), "_ZN6QMutex6unlockEv");
    __tsan_release(this);
    own(this);
}

bool QWaitCondition::wait(QMutex *mutex, QDeadlineTimer deadline)
{
    QT_OWN(bool (*)(QWaitCondition *, QMutex *, QDeadlineTimer), "_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
    __tsan_release(mutex);
    const bool woken = own(this, mutex, deadline);
    __tsan_acquire(this);
    __tsan_acquire(mutex);
    return woken;
}

bool QWaitCondition::wait(QMutex *mutex, unsigned long time)
{
    QT_OWN(bool (*)(QWaitCondition *, QMutex *, unsigned long), "_ZN14QWaitCondition4waitEP6QMutexm");
    __tsan_release(mutex);
    const bool woken = own(this, mutex, time);
    __tsan_acquire(this);
    __tsan_acquire(mutex);
    return woken;
}

void QWaitCondition::wakeOne()
{
    QT_OWN(void (*)(QWaitCondition *), "_ZN14QWaitCondition7wakeOneEv");
    __tsan_release(this);
    own(this);
}

void QWaitCondition::wakeAll()
{
    QT_OWN(void (*)(QWaitCondition *), "_ZN14QWaitCondition7wakeAllEv");
    __tsan_release(this);
    own(this);
}

// A thread's end is a release of its QThread object, seen by whoever learns of
// the end through wait(), isFinished() or isRunning().
void QThread::start(Priority priority)
{
    QT_OWN(void (*)(QThread *, Priority), "_ZN7QThread5startENS_8PriorityE");
    if (!property(finishMarked).toBool()) {
        setProperty(finishMarked, true);
        QThread *thread = this;
        // No context object: runs in the ending thread.
        QObject::connect(this, &QThread::finished, [thread] { __tsan_release(thread); });
    }
    own(this, priority);
}

bool QThread::wait(QDeadlineTimer deadline)
{
    QT_OWN(bool (*)(QThread *, QDeadlineTimer), "_ZN7QThread4waitE14QDeadlineTimer");
    const bool ended = own(this, deadline);
    if (ended)
        __tsan_acquire(this);
    return ended;
}

bool QThread::wait(unsigned long time)
{
    QT_OWN(bool (*)(QThread *, unsigned long), "_ZN7QThread4waitEm");
    const bool ended = own(this, time);
    if (ended)
        __tsan_acquire(this);
    return ended;
}

bool QThread::isFinished() const
{
    QT_OWN(bool (*)(const QThread *), "_ZNK7QThread10isFinishedEv");
    const bool ended = own(this);
    if (ended)
        __tsan_acquire(const_cast<QThread *>(this));
    return ended;
}

bool QThread::isRunning() const
{
    QT_OWN(bool (*)(const QThread *), "_ZNK7QThread9isRunningEv");
    const bool running = own(this);
    if (!running)
        __tsan_acquire(const_cast<QThread *>(this));
    return running;
}

void QMetaObject::activate(QObject *sender, const QMetaObject *meta, int localSignalIndex, void **argv)
{
    QT_OWN(void (*)(QObject *, const QMetaObject *, int, void **), "_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
    __tsan_release(&queuedCalls);
    own(sender, meta, localSignalIndex, argv);
}

void QMetaObject::activate(QObject *sender, int signalOffset, int localSignalIndex, void **argv)
{
    QT_OWN(void (*)(QObject *, int, int, void **), "_ZN11QMetaObject8activateEP7QObjectiiPPv");
    __tsan_release(&queuedCalls);
    own(sender, signalOffset, localSignalIndex, argv);
}

bool QMetaObject::invokeMethodImpl(QObject *object, QtPrivate::QSlotObjectBase *slot, Qt::ConnectionType type,
                                   void *ret)
{
    QT_OWN(bool (*)(QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType, void *),
           "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    __tsan_release(&queuedCalls);
    return own(object, slot, type, ret);
}

bool QMetaObject::invokeMethod(QObject *object, const char *member, Qt::ConnectionType type,
                               QGenericReturnArgument ret, QGenericArgument a0, QGenericArgument a1,
                               QGenericArgument a2, QGenericArgument a3, QGenericArgument a4, QGenericArgument a5,
                               QGenericArgument a6, QGenericArgument a7, QGenericArgument a8, QGenericArgument a9)
{
    QT_OWN(bool (*)(QObject *, const char *, Qt::ConnectionType, QGenericReturnArgument, QGenericArgument,
                    QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
                    QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument),
           "_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE22QGenericReturnArgument16QGenericArgumentS7_"
           "S7_S7_S7_S7_S7_S7_S7_S7_");
    __tsan_release(&queuedCalls);
    return own(object, member, type, ret, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
}

namespace {
// The event was made by the sending thread: its type is read before the order
// that makes that safe is known, so straight from the field, unchecked.
struct EventType : QEvent {
    __attribute__((noinline, no_sanitize("thread"))) static bool isQueuedCall(const QEvent *e)
    {
        return static_cast<const EventType *>(e)->t == QEvent::MetaCall;
    }
};
constexpr auto isQueuedCall = &EventType::isQueuedCall;
} // namespace

bool QObject::event(QEvent *e)
{
    QT_OWN(bool (*)(QObject *, QEvent *), "_ZN7QObject5eventEP6QEvent");
    if (isQueuedCall(e))
        __tsan_acquire(&queuedCalls);
    return own(this, e);
}

// Application-wide event filters see a queued call before its receiver does.
// A member of the application's private part: that part comes first.
extern "C" bool tsanApplicationEventFilters(void *application, QObject *receiver, QEvent *e) __asm__(
    "_ZN23QCoreApplicationPrivate34sendThroughApplicationEventFiltersEP7QObjectP6QEvent");
extern "C" bool tsanApplicationEventFilters(void *application, QObject *receiver, QEvent *e)
{
    QT_OWN(bool (*)(void *, QObject *, QEvent *),
           "_ZN23QCoreApplicationPrivate34sendThroughApplicationEventFiltersEP7QObjectP6QEvent");
    if (isQueuedCall(e))
        __tsan_acquire(&queuedCalls);
    return own(application, receiver, e);
}

// Thread pool: a job begins after the start() that queued it, and ends before
// a waitForDone() that sees it done returns. The pool gets each job inside a
// wrapper that adds that order; a job that deletes itself is deleted by the
// wrapper of its last start still running, as the pool would.
namespace {
std::mutex selfDeletingMutex;
std::unordered_map<QRunnable *, int> selfDeleting;

// Counts the starts of a self-deleting job that are still to run; returns the
// new count. Hidden from the sanitizer: this lock must not order the threads.
int countStarts(QRunnable *job, int change)
{
    AnnotateIgnoreSyncBegin(__FILE__, __LINE__);
    __tsan_ignore_thread_begin();
    int left;
    {
        std::lock_guard<std::mutex> lock(selfDeletingMutex);
        left = selfDeleting[job] += change;
        if (left == 0)
            selfDeleting.erase(job);
    }
    __tsan_ignore_thread_end();
    AnnotateIgnoreSyncEnd(__FILE__, __LINE__);
    return left;
}

class OrderedJob : public QRunnable
{
public:
    OrderedJob(QThreadPool *pool, QRunnable *job) : pool(pool), job(job), owned(job->autoDelete())
    {
        if (owned)
            countStarts(job, 1);
        __tsan_release(this);
    }

    // A wrapper the pool refused: the job stays the caller's.
    void drop()
    {
        if (owned)
            countStarts(job, -1);
        owned = false;
        delete this;
    }

    // A wrapper cleared from the queue takes its self-deleting job with it.
    ~OrderedJob() override
    {
        if (owned && countStarts(job, -1) == 0)
            delete job;
    }

    void run() override
    {
        __tsan_acquire(this);
        job->run();
        if (owned && countStarts(job, -1) == 0)
            delete job;
        owned = false;
        __tsan_release(pool);
    }

private:
    QThreadPool *const pool;
    QRunnable *const job;
    bool owned;
};
} // namespace

void QThreadPool::start(QRunnable *runnable, int priority)
{
    QT_OWN(void (*)(QThreadPool *, QRunnable *, int), "_ZN11QThreadPool5startEP9QRunnablei");
    own(this, runnable ? new OrderedJob(this, runnable) : nullptr, priority);
}

void QThreadPool::start(std::function<void()> functionToRun, int priority)
{
    if (functionToRun)
        start(QRunnable::create(std::move(functionToRun)), priority);
}

bool QThreadPool::tryStart(QRunnable *runnable)
{
    QT_OWN(bool (*)(QThreadPool *, QRunnable *), "_ZN11QThreadPool8tryStartEP9QRunnable");
    if (!runnable)
        return own(this, runnable);
    auto *job = new OrderedJob(this, runnable);
    const bool started = own(this, job);
    if (!started)
        job->drop();
    return started;
}

bool QThreadPool::tryStart(std::function<void()> functionToRun)
{
    if (!functionToRun)
        return false;
    QRunnable *job = QRunnable::create(std::move(functionToRun));
    const bool started = tryStart(job);
    if (!started)
        delete job;
    return started;
}

bool QThreadPool::waitForDone(int msecs)
{
    QT_OWN(bool (*)(QThreadPool *, int), "_ZN11QThreadPool11waitForDoneEi");
    const bool done = own(this, msecs);
    if (done)
        __tsan_acquire(this);
    return done;
}
