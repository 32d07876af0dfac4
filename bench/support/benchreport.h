#pragma once
// Counters every benchmark reports, so figures compare as ratios on a busy machine:
// megapixels a second, nanoseconds a pixel and the time of one iteration over the
// time of a single-threaded memcpy of the same bytes, measured in the same run.
#include <benchmark/benchmark.h>

#include <QImage>

#include <cstddef>

namespace Bench {

// Seconds of one single-threaded memcpy of bytes (a warm copy, median of several).
double memcpySeconds(size_t bytes);

// Minor page faults of the process so far (first touches of fresh memory among them).
long minorFaults();

// Threads of a benchmark argument: 0 means every processor.
int threadsOf(int64_t argument);

// MP/s, ns/px (wall-clock time a pixel) and xMemcpy for iterations over pixels
// of the image; memcpySec from memcpySeconds taken in the same benchmark.
void report(benchmark::State &state, const QImage &image, double memcpySec);

} // namespace Bench
