// ThreadSanitizer builds only. Qt is not built with the sanitizer, so the order
// its locks, thread joins and queued calls give is invisible to it, and every
// hand-over through them reads as a race. These definitions take the place of
// Qt's for calls made from the program and its libraries, call Qt's own and
// tell the sanitizer about the order they give.
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFileDevice>
#include <QFutureInterface>
#include <QMetaType>
#include <QMetaObject>
#include <QMutex>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <QVariant>
#include <QWaitCondition>

#include <array>
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
#include <mutex>
#include <sanitizer/tsan_interface.h>
#include <unordered_map>
#include <utility>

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
// every delivered call an acquire of this one token. Qt copies a queued call's
// arguments inside the emission, so it is released after it too (the receiver
// seldom takes the call before the sender has returned).
char queuedCalls;

// A future's results go with its last reference, dropped on either side: every
// drop is a release of this token and the last one an acquire.
char futureReferences;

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

// A thread's end: its finished() signal calls a first slot, connected as the
// object is made, and a last one, connected at each start(). The first
// releases what run() did, seen by isRunning() and isFinished(): Qt reports the
// thread not running a moment before it emits finished(), so they wait for that
// slot (briefly: nothing runs in between). The last releases what the other
// finished() slots did too, seen by wait(). Both release the queued-call token,
// for the calls those slots queue. The slots capture nothing: Qt frees them in
// an order the sanitizer does not see.
namespace {
struct ThreadRuns
{
    bool made = false; // through the constructor here: has the first slot
    int started = 0;
    int ended = 0;
    QMetaObject::Connection last;
};
std::mutex threadRunsMutex;
std::unordered_map<const QThread *, ThreadRuns> threadRuns;

// Hidden from the sanitizer: this lock must not order the threads.
template <typename F>
auto withThreadRuns(F f)
{
    AnnotateIgnoreSyncBegin(__FILE__, __LINE__);
    __tsan_ignore_thread_begin();
    std::unique_lock<std::mutex> lock(threadRunsMutex);
    auto result = f();
    lock.unlock();
    __tsan_ignore_thread_end();
    AnnotateIgnoreSyncEnd(__FILE__, __LINE__);
    return result;
}

void *runEnd(const QThread *thread)
{
    return const_cast<char *>(reinterpret_cast<const char *>(thread)) + 1;
}

void threadMade(QThread *thread)
{
    withThreadRuns([thread] {
        threadRuns[thread] = ThreadRuns();
        threadRuns[thread].made = true;
        return 0;
    });
    // No context object: runs in the ending thread.
    QObject::connect(thread, &QThread::finished, [] {
        QThread *const ending = QThread::currentThread();
        __tsan_release(runEnd(ending));
        __tsan_release(&queuedCalls);
        withThreadRuns([ending] { return ++threadRuns[ending].ended; });
    });
}

// Called once Qt says the thread does not run.
void awaitRunEnd(const QThread *thread)
{
    QDeadlineTimer deadline(2000);
    while (withThreadRuns([thread] {
        const auto it = threadRuns.find(thread);
        return it != threadRuns.end() && it->second.ended < it->second.started;
    }) && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    __tsan_acquire(runEnd(thread));
    __tsan_acquire(const_cast<QThread *>(thread));
}
} // namespace

extern "C" void tsanThreadMadeC1(QThread *thread, QObject *parent) __asm__("_ZN7QThreadC1EP7QObject");
extern "C" void tsanThreadMadeC1(QThread *thread, QObject *parent)
{
    QT_OWN(void (*)(QThread *, QObject *), "_ZN7QThreadC1EP7QObject");
    own(thread, parent);
    threadMade(thread);
}

extern "C" void tsanThreadMadeC2(QThread *thread, QObject *parent) __asm__("_ZN7QThreadC2EP7QObject");
extern "C" void tsanThreadMadeC2(QThread *thread, QObject *parent)
{
    QT_OWN(void (*)(QThread *, QObject *), "_ZN7QThreadC2EP7QObject");
    own(thread, parent);
    threadMade(thread);
}

void QThread::start(Priority priority)
{
    QT_OWN(void (*)(QThread *, Priority), "_ZN7QThread5startENS_8PriorityE");
    const QMetaObject::Connection previous = withThreadRuns([this] {
        ThreadRuns &runs = threadRuns[this];
        // Qt starts nothing while the thread still runs.
        if (runs.made && runs.ended == runs.started)
            ++runs.started;
        return runs.last;
    });
    QObject::disconnect(previous);
    const QMetaObject::Connection last = QObject::connect(this, &QThread::finished, [] {
        QThread *const ending = QThread::currentThread();
        __tsan_release(ending);
        __tsan_release(&queuedCalls);
    });
    withThreadRuns([this, &last] {
        threadRuns[this].last = last;
        return 0;
    });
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
        awaitRunEnd(this);
    return ended;
}

bool QThread::isRunning() const
{
    QT_OWN(bool (*)(const QThread *), "_ZNK7QThread9isRunningEv");
    const bool running = own(this);
    if (!running)
        awaitRunEnd(this);
    return running;
}

void QMetaObject::activate(QObject *sender, const QMetaObject *meta, int localSignalIndex, void **argv)
{
    QT_OWN(void (*)(QObject *, const QMetaObject *, int, void **), "_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
    __tsan_release(&queuedCalls);
    own(sender, meta, localSignalIndex, argv);
    __tsan_release(&queuedCalls);
}

void QMetaObject::activate(QObject *sender, int signalOffset, int localSignalIndex, void **argv)
{
    QT_OWN(void (*)(QObject *, int, int, void **), "_ZN11QMetaObject8activateEP7QObjectiiPPv");
    __tsan_release(&queuedCalls);
    own(sender, signalOffset, localSignalIndex, argv);
    __tsan_release(&queuedCalls);
}

// A queued call's arguments are copied through their type's registered
// constructor inside Qt's emission, before the call is posted; the copy of a
// type of ours is seen by the sanitizer, so each copy releases the queued-call
// token as it is made. Constructors have no context: a fixed set of stand-ins,
// one per registered type, each calling its own.
namespace {
constexpr int ConstructorSlots = 512;
QMetaType::Constructor ownConstructors[ConstructorSlots];

template <int N>
void *copiedArgument(void *where, const void *copy)
{
    void *made = ownConstructors[N](where, copy);
    if (copy)
        __tsan_release(&queuedCalls);
    return made;
}

template <int... N>
constexpr std::array<QMetaType::Constructor, sizeof...(N)> standIns(std::integer_sequence<int, N...>)
{
    return {{&copiedArgument<N>...}};
}
const std::array<QMetaType::Constructor, ConstructorSlots> constructorStandIns =
    standIns(std::make_integer_sequence<int, ConstructorSlots>());

QMetaType::Constructor standInFor(QMetaType::Constructor constructor)
{
    static std::mutex lock;
    static std::unordered_map<QMetaType::Constructor, QMetaType::Constructor> given;
    if (!constructor)
        return constructor;
    std::lock_guard<std::mutex> locked(lock);
    const auto found = given.find(constructor);
    if (found != given.end())
        return found->second;
    const int slot = int(given.size());
    if (slot >= ConstructorSlots)
        return constructor;
    ownConstructors[slot] = constructor;
    return given[constructor] = constructorStandIns[size_t(slot)];
}
} // namespace

int QMetaType::registerNormalizedType(const ::QByteArray &normalizedTypeName, Destructor destructor,
                                      Constructor constructor, int size, QMetaType::TypeFlags flags,
                                      const QMetaObject *metaObject)
{
    QT_OWN(int (*)(const ::QByteArray &, Destructor, Constructor, int, QMetaType::TypeFlags, const QMetaObject *),
           "_ZN9QMetaType22registerNormalizedTypeERK10QByteArrayPFvPvEPFS3_S3_PKvEi6QFlagsINS_8TypeFlagEEPK11QMetaObject");
    return own(normalizedTypeName, destructor, standInFor(constructor), size, flags, metaObject);
}

namespace {
// Released as each queued call has been delivered.
char deliveredCalls;

// The reference count that opens a slot object (Qt's layout).
__attribute__((noinline, no_sanitize("thread"))) int slotReferences(QtPrivate::QSlotObjectBase *slot)
{
    return __atomic_load_n(reinterpret_cast<const int *>(slot), __ATOMIC_ACQUIRE);
}
} // namespace

// The caller and the queued call share the slot object, and the last to let
// go frees it: the caller keeps a reference through Qt's own call and, when it
// lets go last, frees it after the delivery; otherwise the delivery frees it,
// and the caller's letting go is hidden as Qt's is.
bool QMetaObject::invokeMethodImpl(QObject *object, QtPrivate::QSlotObjectBase *slot, Qt::ConnectionType type,
                                   void *ret)
{
    QT_OWN(bool (*)(QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType, void *),
           "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    if (slot)
        slot->ref();
    __tsan_release(&queuedCalls);
    const bool invoked = own(object, slot, type, ret);
    __tsan_release(&queuedCalls);
    if (slot) {
        if (slotReferences(slot) == 1) {
            __tsan_acquire(&deliveredCalls);
            slot->destroyIfLastRef();
        } else {
            // The delivery frees it; the count it takes is Qt's, unseen.
            __tsan_ignore_thread_begin();
            slot->destroyIfLastRef();
            __tsan_ignore_thread_end();
        }
    }
    return invoked;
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
    const bool invoked = own(object, member, type, ret, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
    __tsan_release(&queuedCalls);
    return invoked;
}

bool QFutureInterfaceBase::derefT() const
{
    QT_OWN(bool (*)(const QFutureInterfaceBase *), "_ZNK20QFutureInterfaceBase6derefTEv");
    __tsan_release(&futureReferences);
    const bool referenced = own(this);
    if (!referenced)
        __tsan_acquire(&futureReferences);
    return referenced;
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
    const bool queued = isQueuedCall(e);
    if (queued)
        __tsan_acquire(&queuedCalls);
    const bool handled = own(this, e);
    if (queued)
        __tsan_release(&deliveredCalls);
    return handled;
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

// Qt maps files with mmap calls the sanitizer skips, so a mapping laid where a
// thread's stack or a freed block was would still read as that memory's last
// accesses. The same pages are mapped again over Qt's mapping from here, where
// the sanitizer sees the call and takes the memory as new.
uchar *QFileDevice::map(qint64 offset, qint64 size, MemoryMapFlags flags)
{
    QT_OWN(uchar *(*)(QFileDevice *, qint64, qint64, MemoryMapFlags), "_ZN11QFileDevice3mapExxNS_14MemoryMapFlagsE");
    uchar *mapped = own(this, offset, size, flags);
    const int fd = handle();
    if (mapped && fd >= 0) {
        const qint64 extra = offset % sysconf(_SC_PAGESIZE);
        int access = (openMode() & ReadOnly ? PROT_READ : 0) | (openMode() & WriteOnly ? PROT_WRITE : 0);
        int share = MAP_SHARED;
        if (flags & MapPrivateOption) {
            share = MAP_PRIVATE;
            access |= PROT_WRITE;
        }
        if (mmap(mapped - extra, size_t(size + extra), access, share | MAP_FIXED, fd, offset - extra) == MAP_FAILED)
            qFatal("ThreadSanitizer support: a file mapping could not be made again");
    }
    return mapped;
}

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
