#pragma once
// Images of many megapixels whose memory the kernel may back with huge pages: the first
// write into fresh memory then takes far fewer page faults.
#include <QImage>
#include <QSize>

// An uninitialised image that owns its pixels; a null image when memory is short.
QImage newLargeImage(QSize size, QImage::Format format);
