#pragma once
// The view while the crop or geometry tool is open: the saved render placed and
// scaled as the view places and scales the photo, for a like-for-like comparison.
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QTransform>
#include <QtGlobal>

#include <cmath>

namespace OpenViewSteps {

// The saved picture drawn as the CPU view draws its picture: through the view's
// transform by a smooth painter, its top-left pixel on the image point `origin`, the
// view's corner at (0, 0). The rest of the picture is black.
inline QImage placedAsView(const QImage &saved, const QTransform &toView, const QPointF &origin, const QSize &size,
                           const QPointF &viewCorner = QPointF())
{
    QImage out(size, QImage::Format_RGB888);
    out.fill(Qt::black);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(toView * QTransform::fromTranslate(-viewCorner.x(), -viewCorner.y()));
    painter.drawImage(origin, saved);
    painter.end();
    return out;
}

// A rectangle shrunk by a margin on every side, as whole pixels inside it.
inline QRect inside(const QRectF &r, int margin)
{
    const QRect whole(QPoint(int(std::ceil(r.left())), int(std::ceil(r.top()))),
                      QPoint(int(std::floor(r.right())) - 1, int(std::floor(r.bottom())) - 1));
    return whole.adjusted(margin, margin, -margin, -margin);
}

// The picture read bilinearly at a point (pixel centres at half pixels), the edge
// pixels repeated outside, each channel rounded to the nearest level.
inline void bilinearAt(const QImage &picture, double x, double y, uchar *out)
{
    x -= 0.5;
    y -= 0.5;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    const int w = picture.width(), h = picture.height();
    const int xa = qBound(0, x0, w - 1), xb = qBound(0, x0 + 1, w - 1);
    const int ya = qBound(0, y0, h - 1), yb = qBound(0, y0 + 1, h - 1);
    const uchar *top = picture.constScanLine(ya), *bottom = picture.constScanLine(yb);
    for (int c = 0; c < 3; ++c) {
        const double upper = top[3 * xa + c] * (1 - fx) + top[3 * xb + c] * fx;
        const double lower = bottom[3 * xa + c] * (1 - fx) + bottom[3 * xb + c] * fx;
        out[c] = uchar(qBound(0, int(std::lround(upper * (1 - fy) + lower * fy)), 255));
    }
}


// Catmull-Rom weights of the four neighbours for a fraction t.
inline void cubicWeights(double t, double *w)
{
    const double t2 = t * t, t3 = t2 * t;
    w[0] = 0.5 * (-t3 + 2 * t2 - t);
    w[1] = 0.5 * (3 * t3 - 5 * t2 + 2);
    w[2] = 0.5 * (-3 * t3 + 4 * t2 + t);
    w[3] = 0.5 * (t3 - t2);
}

// The picture read at a point through a Catmull-Rom reconstruction (pixel centres at half pixels).
inline void cubicAt(const QImage &picture, double x, double y, uchar *out)
{
    x -= 0.5;
    y -= 0.5;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    double wx[4], wy[4];
    cubicWeights(x - x0, wx);
    cubicWeights(y - y0, wy);
    const int w = picture.width(), h = picture.height();
    double sum[3] = {};
    for (int j = 0; j < 4; ++j) {
        const uchar *line = picture.constScanLine(qBound(0, y0 - 1 + j, h - 1));
        for (int i = 0; i < 4; ++i) {
            const int xi = qBound(0, x0 - 1 + i, w - 1);
            for (int c = 0; c < 3; ++c)
                sum[c] += wx[i] * wy[j] * line[3 * xi + c];
        }
    }
    for (int c = 0; c < 3; ++c)
        out[c] = uchar(qBound(0, int(std::lround(sum[c])), 255));
}

// The saved picture enlarged onto the view's pixels as the GPU view's linear texture
// filter does it: each view pixel reads the picture at its centre taken back through
// the view's transform.
inline QImage filteredAsView(const QImage &saved, const QTransform &toView, const QSize &size)
{
    QImage out(size, QImage::Format_RGB888);
    out.fill(Qt::black);
    const QTransform back = toView.inverted();
    for (int y = 0; y < size.height(); ++y) {
        uchar *row = out.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            const QPointF p = back.map(QPointF(x + 0.5, y + 0.5));
            if (p.x() >= 0 && p.y() >= 0 && p.x() < saved.width() && p.y() < saved.height())
                bilinearAt(saved, p.x(), p.y(), row + 3 * x);
        }
    }
    return out;
}

// The view read at the centre of each pixel of the saved picture; the view's pixels are
// denser than the saved ones, and a cubic reading of them adds the least smoothing.
inline QImage viewAtSavedPixels(const QImage &view, const QTransform &toView, const QSize &savedSize)
{
    QImage out(savedSize, QImage::Format_RGB888);
    for (int y = 0; y < savedSize.height(); ++y) {
        uchar *row = out.scanLine(y);
        for (int x = 0; x < savedSize.width(); ++x) {
            const QPointF d = toView.map(QPointF(x + 0.5, y + 0.5));
            cubicAt(view, d.x(), d.y(), row + 3 * x);
        }
    }
    return out;
}

} // namespace OpenViewSteps
