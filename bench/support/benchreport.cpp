#include "benchreport.h"

#include <omp.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace Bench {

double memcpySeconds(size_t bytes)
{
    std::vector<char> from(bytes, 1), to(bytes, 0);
    std::memcpy(to.data(), from.data(), bytes);  // pages touched before timing
    std::vector<double> runs;
    for (int i = 0; i < 7; ++i) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(runs.begin(), runs.begin() + 3, runs.end());
    return runs[3];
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
    state.counters["ns/px"] = Counter(pixels / 1e9, Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["memcpy_ms"] = memcpySec * 1e3;
    state.counters["xMemcpy"] = Counter(memcpySec, Counter::kIsIterationInvariantRate | Counter::kInvert);
}

} // namespace Bench
