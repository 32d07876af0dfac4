/* Preloaded into the compiler (LD_PRELOAD) by the build on Linux; changes how its memory is
 * backed, never what it computes.
 *
 * GCC maps a precompiled header privately and writes into it while compiling, so every page it
 * touches is copied on write. On a virtual machine each such fault also flushes the TLBs of
 * the other CPUs, and with one compiler per core the faults cost more than the compiling. A
 * large writable private file mapping is therefore made anonymous and filled with pread (the
 * same bytes, no later copies), and large anonymous mappings ask for huge pages.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stddef.h>
#include <sys/mman.h>
#include <unistd.h>

typedef void *(*mmap_fn)(void *, size_t, int, int, int, off_t);
static mmap_fn next_mmap;

static const size_t HugePage = (size_t)2 << 20;
static const size_t LargeFile = (size_t)16 << 20;

__attribute__((constructor)) static void find_mmap(void)
{
    next_mmap = (mmap_fn)dlsym(RTLD_NEXT, "mmap");
}

static void ask_huge_pages(void *p, size_t len)
{
    if (len >= HugePage)
        madvise(p, len, MADV_HUGEPAGE);
}

/* Fills [p, p + len) from fd at off; bytes past the end of the file stay zero. */
static int read_all(int fd, char *p, size_t len, off_t off)
{
    size_t done = 0;
    while (done < len) {
        const ssize_t n = pread(fd, p + done, len - done, off + (off_t)done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return 0;
        if (n == 0)
            break;
        done += (size_t)n;
    }
    return 1;
}

void *mmap(void *addr, size_t len, int prot, int flags, int fd, off_t off)
{
    if (!next_mmap)
        find_mmap();
    if (!next_mmap) {
        errno = ENOSYS;
        return MAP_FAILED;
    }
    const int privateFile = fd >= 0 && (flags & MAP_PRIVATE) && !(flags & (MAP_SHARED | MAP_ANONYMOUS | MAP_HUGETLB));
    if (privateFile && (prot & PROT_WRITE) && len >= LargeFile) {
        const int saved = errno;
        void *p = next_mmap(addr, len, prot, flags | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) {
            ask_huge_pages(p, len);
            if (read_all(fd, (char *)p, len, off)) {
                errno = saved;
                return p;
            }
            munmap(p, len);
        }
        errno = saved;
    }
    void *p = next_mmap(addr, len, prot, flags, fd, off);
    if (p != MAP_FAILED && (flags & MAP_ANONYMOUS))
        ask_huge_pages(p, len);
    return p;
}

void *mmap64(void *addr, size_t len, int prot, int flags, int fd, off_t off) __attribute__((alias("mmap")));
