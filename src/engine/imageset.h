#pragma once
// The working images of one document (and of the effect and LUT loaders): ten
// fixed slots, null until filled. Slot 0 holds the decoded photograph in 8-bit RGB.
#include <QImage>

#include <array>

struct ImageSet {
    static constexpr int Count = 10;

    QImage &operator[](int index) { return images[size_t(index)]; }
    const QImage &operator[](int index) const { return images[size_t(index)]; }
    // The slot at index, or null outside 0 .. Count - 1.
    QImage *at(int index) { return index >= 0 && index < Count ? &images[size_t(index)] : nullptr; }

    std::array<QImage, Count> images;
};
