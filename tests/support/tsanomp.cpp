// ThreadSanitizer builds only. GCC's OpenMP runtime is not built with the
// sanitizer: the order its team start and join, barriers and critical sections
// give is invisible to it, and every hand-over through them reads as a race.
// These definitions take the place of the runtime's entry points the compiled
// code calls, call the runtime's own and tell the sanitizer about that order.
// Barriers share one token, so teams running at once on different threads
// are ordered at their barriers too; threads of one team between barriers are
// not, and races among them are still reported.
#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

template <typename F>
F ompOwn(const char *symbol)
{
    void *f = dlsym(RTLD_NEXT, symbol);
    if (!f) {
        fprintf(stderr, "ThreadSanitizer support: %s not found in the OpenMP runtime\n", symbol);
        abort();
    }
    return reinterpret_cast<F>(f);
}

#define OMP_OWN(type, symbol) static const auto own = ompOwn<type>(symbol)

char barriers;
char criticalSection;

// A team's threads begin after the region is entered and end before it is left.
struct Region
{
    void (*body)(void *);
    void *data;
    char begun;
    char ended;
};

void runRegion(void *p)
{
    auto *region = static_cast<Region *>(p);
    __tsan_acquire(&region->begun);
    region->body(region->data);
    __tsan_release(&region->ended);
}

// Everything before a barrier in any thread comes before everything after it.
void throughBarrier(void (*own)())
{
    __tsan_release(&barriers);
    own();
    __tsan_acquire(&barriers);
}

} // namespace

extern "C" {

void GOMP_parallel(void (*body)(void *), void *data, unsigned threads, unsigned flags)
{
    OMP_OWN(void (*)(void (*)(void *), void *, unsigned, unsigned), "GOMP_parallel");
    Region region{body, data, 0, 0};
    __tsan_release(&region.begun);
    own(runRegion, &region, threads, flags);
    __tsan_acquire(&region.ended);
}

void GOMP_barrier()
{
    OMP_OWN(void (*)(), "GOMP_barrier");
    throughBarrier(own);
}

// The end of a shared loop without nowait is a barrier.
void GOMP_loop_end()
{
    OMP_OWN(void (*)(), "GOMP_loop_end");
    throughBarrier(own);
}

void GOMP_critical_start()
{
    OMP_OWN(void (*)(), "GOMP_critical_start");
    own();
    __tsan_acquire(&criticalSection);
}

void GOMP_critical_end()
{
    OMP_OWN(void (*)(), "GOMP_critical_end");
    __tsan_release(&criticalSection);
    own();
}

void GOMP_critical_name_start(void **name)
{
    OMP_OWN(void (*)(void **), "GOMP_critical_name_start");
    own(name);
    __tsan_acquire(name);
}

void GOMP_critical_name_end(void **name)
{
    OMP_OWN(void (*)(void **), "GOMP_critical_name_end");
    __tsan_release(name);
    own(name);
}

} // extern "C"
