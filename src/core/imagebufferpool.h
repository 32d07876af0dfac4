#pragma once
// Pixel buffers of large RGB888 working images, kept for reuse while a tool recomputes
// its result: a fresh buffer costs a page fault for every page on first touch. A buffer
// is free again once no image refers to it. Take and clear on one thread; the images
// may be let go on any thread.
#include <QImage>

#include <memory>
#include <vector>

class ImageBufferPool
{
public:
    // An RGB888 image of w x h on a free buffer of fitting size, or on a new one (then
    // huge-page backed when large); when memory is short, a plain image, null if even
    // that fails.
    QImage take(int w, int h);
    // Lets the free buffers go; busy ones stay with their images.
    void clear();

private:
    struct Buffer;
    using Ref = std::shared_ptr<Buffer>;
    static void release(void *info);
    std::vector<Ref> buffers;
};
