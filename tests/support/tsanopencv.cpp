// ThreadSanitizer builds only, programs that load OpenCV. OpenCV hands the
// stripes of a parallel loop to TBB's workers, and neither is built with the
// sanitizer: the order that gives (stripes begin after the call, the call
// returns after every stripe) is invisible to it, so all data a stripe reads
// or writes, and what OpenCV allocates inside it, reads as raced. This
// definition takes the place of OpenCV's for calls from the program and its
// libraries, calls OpenCV's own and tells the sanitizer about that order.
// Stripes stay unordered among themselves, so a race between two stripes is
// still reported.
#include <opencv2/core/mat.hpp>
#include <opencv2/core/utility.hpp>

#include <cstdlib>
#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

namespace {

class OrderedStripes : public cv::ParallelLoopBody
{
public:
    explicit OrderedStripes(const cv::ParallelLoopBody &body) : body(body) { __tsan_release(&begun); }

    void operator()(const cv::Range &stripe) const override
    {
        __tsan_acquire(&begun);
        body(stripe);
        __tsan_release(&ended);
    }

    // Once OpenCV's call has returned.
    void joined() { __tsan_acquire(&ended); }

private:
    const cv::ParallelLoopBody &body;
    mutable char begun = 0;
    mutable char ended = 0;
};

// OpenCV makes the operation behind Mat::zeros, ones and eye on first use,
// published through a plain double-checked pointer the sanitizer cannot order;
// made here at start, before any thread, every thread after only reads it.
const bool initializerMade = !cv::Mat(cv::Mat::zeros(1, 1, CV_8U)).empty();

} // namespace

void cv::parallel_for_(const cv::Range &range, const cv::ParallelLoopBody &body, double nstripes)
{
    using Own = void (*)(const cv::Range &, const cv::ParallelLoopBody &, double);
    static const auto own =
        reinterpret_cast<Own>(dlsym(RTLD_NEXT, "_ZN2cv13parallel_for_ERKNS_5RangeERKNS_16ParallelLoopBodyEd"));
    if (!own)
        abort();
    OrderedStripes stripes(body);
    own(range, stripes, nstripes);
    stripes.joined();
}
