#pragma once
// CPU blur: a separable Gaussian-like blur of fixed cost per pixel. Each pass
// takes 17 linearly interpolated samples spread over the radius; radii above 8
// run on a halved copy, so the cost does not grow with the radius. Samples
// beyond the image take the edge pixel. The source is never changed, and
// source and destination may be the same image.
#include <QImage>

#include <vector>

class QPaintDevice;

// Weights at whole-pixel offsets of one blur pass.
struct BlurKernel {
    std::vector<int> offsets;
    std::vector<float> weights;
    int reach = 0; // largest |offset|
};

// How blur works on a picture of size at radius: the sizes of its area-averaged
// halvings (sides rounded to nearest), then the kernel at the last of them; the
// result grows back with linear steps between pixel centres.
struct BlurPlan {
    std::vector<QSize> halvings;
    BlurKernel kernel;
    // A lone whole tap: the picture is its own blur.
    bool identity() const { return halvings.empty() && kernel.offsets.size() == 1 && kernel.offsets[0] == 0; }
};
BlurPlan blurPlan(const QSize &size, float radius);

// The blur of an RGB888 or Grayscale8 image made one row at a time into the caller's
// memory, the same bytes as blur() and blurGrey() give, for radii whose plan has no
// halvings. Rows asked for in rising order reuse the rows blurred across for the rows
// before them. The image must outlive it; one per thread.
class RowwiseBlur
{
public:
    RowwiseBlur(const QImage &image, float radius);
    ~RowwiseBlur();
    RowwiseBlur(const RowwiseBlur &) = delete;
    RowwiseBlur &operator=(const RowwiseBlur &) = delete;

    // Rows of an image of size one row of the blur at radius reads; 0 when it cannot be
    // blurred row by row (a plan with halvings, or the image itself).
    static int window(const QSize &size, float radius);
    static bool fits(const QSize &size, float radius) { return window(size, radius) > 0; }
    bool valid() const { return ring != nullptr; }
    // Row y of the blur (width times the image's bytes a pixel) into out.
    void row(int y, uchar *out);

private:
    struct Ring;
    BlurKernel kernel;
    Ring *ring = nullptr;
};

// Colour channels blurred; the result is Format_RGB888 of the source's size.
// A null source gives a null destination. Negative radii blur like their magnitude.
void blur(const QImage &source, QImage &destination, float radius);

// The same blur of one channel: the result is Format_Grayscale8 (a colour source is
// made grey first).
void blurGrey(const QImage &source, QImage &destination, float radius);

// source at size: area-averaged where it shrinks, linear between pixel centres where
// it grows. Grayscale8, RGB888 and RGBA8888 keep their format; others become RGBA8888.
QImage resized(const QImage &source, const QSize &size);

// All four channels blurred, alpha included and colours not premultiplied; the
// result is Format_RGBA8888 of the source's size.
void blurWithAlpha(const QImage &source, QImage &destination, float radius);

// Draws a blurred copy of source (Qt's own blur) at the top-left corner of
// destination with source-over composition.
void blurQt(const QImage &source, QPaintDevice *destination, float radius);

// Three-tap blur of an RGB888 image, [a/2, 1 - a, a/2] with a = radius * 2 / 3,
// across and then down. The outermost pixels of the source are kept.
void blurSmall(const QImage &source, QImage &destination, float radius);

// Half-size RGBA8888 copy of an image (each output pixel the mean of four
// source pixels, opaque).
QImage halfSize(const QImage &source);
