// Threads of this process are cancelled only at cancellation points.
//
// SANE's reader threads make themselves asynchronously cancelable, and sane_cancel cancels
// them wherever they are. A reader stopped inside malloc leaves its arena locked: its own
// exit, and the next allocation from that arena, then wait forever, and so does the scan.
// Linked into the programs (and exported), this definition is the one the libraries'
// calls reach: a reader is cancelled at its next write to its pipe instead.
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>

extern "C" int pthread_setcanceltype(int type, int *oldtype)
{
    using SetCancelType = int (*)(int, int *);
    static const auto next = reinterpret_cast<SetCancelType>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
    if (!next)
        return ENOSYS;
    return next(type == PTHREAD_CANCEL_ASYNCHRONOUS ? PTHREAD_CANCEL_DEFERRED : type, oldtype);
}
