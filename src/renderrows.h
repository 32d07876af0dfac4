#pragma once
// OpenMP row loops of the CPU render passes. Row pointers are fetched inside
// one critical section: a writable fetch of an implicitly shared image may
// copy it, which must happen once and before any other thread reads it.
#include <QImage>

// f(row, y) for every row of image, rows split statically over the threads.
template <class F>
void forEachRow(QImage &image, F f)
{
    const int height = image.height();
#pragma omp parallel for schedule(static)
    for (int y = 0; y < height; ++y) {
        uchar *row;
#pragma omp critical
        row = image.scanLine(y);
        f(row, y);
    }
}

// f(row, otherRow, y): other is read only and has image's size.
template <class F>
void forEachRow(QImage &image, const QImage &other, F f)
{
    const int height = image.height();
#pragma omp parallel for schedule(static)
    for (int y = 0; y < height; ++y) {
        uchar *row;
        const uchar *otherRow;
#pragma omp critical
        {
            row = image.scanLine(y);
            otherRow = other.constScanLine(y);
        }
        f(row, otherRow, y);
    }
}
