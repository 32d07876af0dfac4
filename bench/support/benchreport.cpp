/*
 * Measures the yardsticks benchmarks are compared with and turns them into counters. A
 * CopyReference collects timed copies and gives their median, which a caller passes to report as
 * the unit of xMemcpy.
 */
#include "benchreport.h"

#include <omp.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace Bench {

// A buffer passed in is not copied, so it must outlive every sample.
CopyReference::CopyReference(size_t bytes_, const void *from_) : from(from_), bytes(bytes_)
{
    if (!from) {
        own.assign(bytes, 1);
        from = own.data();
    }
    to.assign(bytes, 0);
    std::memcpy(to.data(), from, bytes); // pages touched before timing
}

void CopyReference::sample()
{
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from, bytes);
    // Both calls make the copied bytes count as used, so the compiler cannot drop the memcpy
    // between the clock readings.
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

double CopyReference::seconds()
{
    if (runs.empty())
        sample();
    // Partly sorts a copy, leaving runs in the order taken. Seven runs give index 3, the fourth
    // smallest; an even count gives the upper of the two middle values.
    std::vector<double> sorted = runs;
    const size_t mid = sorted.size() / 2;
    std::nth_element(sorted.begin(), sorted.begin() + mid, sorted.end());
    return sorted[mid];
}

double memcpySeconds(size_t bytes)
{
    CopyReference copy(bytes);
    for (int i = 0; i < 7; ++i)
        copy.sample();
    return copy.seconds();
}

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

int threadsOf(int64_t argument)
{
    return argument > 0 ? int(argument) : omp_get_num_procs();
}

void report(benchmark::State &state, const QImage &image, double memcpySec)
{
    using benchmark::Counter;
    const double pixels = double(image.width()) * image.height();
    state.counters["MP/s"] = Counter(pixels / 1e6, Counter::kIsIterationInvariantRate);
    // The inverted rate is time over work: 24 MP in 24 ms is 0.024 / 0.024 = 1 ns a pixel.
    // Likewise xMemcpy is 6 for a 30 ms iteration against a 5 ms copy.
    state.counters["ns/px"] = Counter(pixels / 1e9, Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["memcpy_ms"] = memcpySec * 1e3;
    state.counters["xMemcpy"] = Counter(memcpySec, Counter::kIsIterationInvariantRate | Counter::kInvert);
}

} // namespace Bench
