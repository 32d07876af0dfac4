#pragma once
// Conversions between Qt images and OpenCV matrices.
#include <QImage>

#include <opencv2/core/mat.hpp>

// ARGB32 (premultiplied or not) -> CV_8UC4 (B, G, R, A); RGB32 and RGB888 -> CV_8UC3 (B, G, R);
// Indexed8 and Grayscale8 -> CV_8UC1 (the bytes as they are). Any other format, a null image
// included, gives an empty matrix and a warning. With clone false the 4- and 1-channel
// matrices share the image's pixels; every other result owns its pixels.
cv::Mat qImageToCvMat(const QImage &image, bool clone);

// CV_8UC3 (B, G, R) -> RGB888, CV_8UC4 -> ARGB32, CV_8UC1 -> Grayscale8; any other type gives
// a null image and a warning. The image always owns a copy of the pixels.
QImage cvMatToQImage(const cv::Mat &matrix);
