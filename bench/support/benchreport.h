#pragma once
// Counters every benchmark reports, so figures compare as ratios on a busy machine:
// megapixels a second, nanoseconds a pixel and the time of one iteration over the
// time of a single-threaded memcpy of the same bytes, measured in the same run.
#include <benchmark/benchmark.h>

#include <QImage>

#include <cstddef>
#include <vector>

namespace Bench {

// The single-threaded memcpy a benchmark's time is measured against: copies of the same
// bytes into one kept destination, touched before the first is timed, taken one at a time
// between the benchmark's iterations so both meet the same machine; the median of all.
class CopyReference {
public:
    // Copies of `bytes` from `from`, or from a buffer of its own when from is null.
    explicit CopyReference(size_t bytes, const void *from = nullptr);
    // One timed copy.
    void sample();
    // The median copy so far, in seconds (one copy is timed first when none was).
    double seconds();
    int samples() const { return int(runs.size()); }

private:
    std::vector<char> own;
    std::vector<char> to;
    const void *from;
    size_t bytes;
    std::vector<double> runs;
};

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
