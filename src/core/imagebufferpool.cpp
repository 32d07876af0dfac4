/*
 * Hands out RGB888 images over large pixel buffers that are reused. The pool holds one reference
 * per buffer and each image taken holds another, dropped by release; a use count of 1 therefore
 * marks a free buffer.
 */
#include "core/imagebufferpool.h"

#include "platform/largeimage.h"

#include <algorithm>
#include <atomic>

struct ImageBufferPool::Buffer {
    uchar *data = nullptr;
    size_t size = 0;
    ~Buffer() { freeLargePixels(data); }
};

void ImageBufferPool::release(void *info) { delete static_cast<Ref *>(info); }

QImage ImageBufferPool::take(int w, int h)
{
    if (w <= 0 || h <= 0)
        return QImage();
    const qsizetype bpl = ((qsizetype(w) * 3 + 3) / 4) * 4;
    const size_t bytes = size_t(bpl) * size_t(h);
    Ref chosen;
    // The upper limit of twice the need keeps a small image from occupying a large buffer.
    for (const Ref &b : buffers)
        if (b.use_count() == 1 && b->size >= bytes && b->size <= bytes * 2) {
            chosen = b;
            break;
        }
    if (chosen) {
        // The last image on the buffer may have been let go on another thread.
        std::atomic_thread_fence(std::memory_order_acquire);
    } else {
        // Nothing fits, so idle buffers are freed before allocating; those in use stay listed.
        buffers.erase(std::remove_if(buffers.begin(), buffers.end(), [](const Ref &b) { return b.use_count() == 1; }),
                      buffers.end());
        chosen = std::make_shared<Buffer>();
        chosen->data = allocateLargePixels(bytes);
        if (!chosen->data)
            return QImage(w, h, QImage::Format_RGB888);
        chosen->size = bytes;
        buffers.push_back(chosen);
    }
    return QImage(chosen->data, w, h, bpl, QImage::Format_RGB888, &ImageBufferPool::release, new Ref(chosen));
}

// Images still in use keep their buffers alive through their own references.
void ImageBufferPool::clear() { buffers.clear(); }
