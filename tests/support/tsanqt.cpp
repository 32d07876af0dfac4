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
#include <QThread>
#include <QVariant>
#include <QWaitCondition>

#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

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
