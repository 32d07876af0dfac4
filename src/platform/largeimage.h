#pragma once
// Images of many megapixels whose memory the kernel may back with huge pages: the first
// write into fresh memory then takes far fewer page faults.
#include <QImage>
#include <QSize>

#include <cstddef>

// An uninitialised image that owns its pixels; a null image when memory is short.
QImage newLargeImage(QSize size, QImage::Format format);

// Uninitialised pixel memory of that many bytes, huge-page backed when large; nullptr
// when memory is short. Released with freeLargePixels.
uchar *allocateLargePixels(size_t bytes);
void freeLargePixels(void *pixels);
