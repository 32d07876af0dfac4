/*
 * Lays a header of one library over the pixel memory of the other, then copies the pixels or
 * exchanges their first and third bytes where the result needs its own data or the other channel
 * order.
 */
#include "algorithms/patchTool/openCVandQImage.h"

#include <QDebug>

#include <opencv2/imgproc.hpp>

cv::Mat qImageToCvMat(const QImage &image, bool clone)
{
    // Matrix over the image's own rows: the step is the image's row length.
    auto view = [&image](int type) {
        // The step is needed because Qt pads rows to four bytes: a Grayscale8 row of 5 pixels
        // takes 8. The matrix does not own this memory, so an uncloned view must not outlive the
        // image's pixels.
        return cv::Mat(image.height(), image.width(), type, const_cast<uchar *>(image.constBits()),
                       size_t(image.bytesPerLine()));
    };
    auto warnCopy = [clone] {
        if (!clone)
            qWarning() << "QImageToCvMat() - Conversion requires cloning so we don't modify the original QImage data";
    };
    switch (image.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return clone ? view(CV_8UC4).clone() : view(CV_8UC4);
    case QImage::Format_RGB32: {
        warnCopy();
        cv::Mat bgr;
        cv::cvtColor(view(CV_8UC4), bgr, cv::COLOR_BGRA2BGR);
        return bgr;
    }
    case QImage::Format_RGB888: {
        warnCopy();
        const QImage swapped = image.rgbSwapped();
        // The matrix borrows the bytes of swapped, which is destroyed on return, hence the clone.
        return cv::Mat(swapped.height(), swapped.width(), CV_8UC3, const_cast<uchar *>(swapped.constBits()),
                       size_t(swapped.bytesPerLine()))
            .clone();
    }
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
        return clone ? view(CV_8UC1).clone() : view(CV_8UC1);
    default:
        qWarning().nospace() << "QImageToCvMat() - QImage format not handled in switch: " << int(image.format());
        return cv::Mat();
    }
}

QImage cvMatToQImage(const cv::Mat &matrix)
{
    auto view = [&matrix](QImage::Format format) {
        // matrix.step also covers the longer rows of a submatrix. The header borrows the data, so
        // the cases below copy it before returning.
        return QImage(matrix.data, matrix.cols, matrix.rows, int(matrix.step), format);
    };
    switch (matrix.type()) {
    case CV_8UC4:
        return view(QImage::Format_ARGB32).copy();
    case CV_8UC3:
        return view(QImage::Format_RGB888).rgbSwapped();
    case CV_8UC1:
        return view(QImage::Format_Grayscale8).copy();
    default:
        qWarning() << "cvMatToQImage() - cv::Mat image type not handled in switch:" << matrix.type();
        return QImage();
    }
}
