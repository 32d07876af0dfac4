/*
 * Computes each pixel from its position: a colour by region, an optional disc on top, then noise.
 * Rows are independent of each other and are shared among OpenMP threads.
 */
#include "syntheticphoto.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Bench {

QImage syntheticPhoto(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB888);
#pragma omp parallel for schedule(static)
    for (int y = 0; y < height; ++y) {
        uchar *row = img.scanLine(y);
        // Seeding from the row number alone keeps the noise identical whatever the thread count or
        // the order of rows.
        uint32_t seed = 2166136261u ^ uint32_t(y) * 16777619u;
        const float fy = float(y) / height;
        for (int x = 0; x < width; ++x) {
            const float fx = float(x) / width;
            seed = seed * 1103515245u + 12345u;
            // Four bits of the seed, 0 to 15, become an offset of -8 to 7, shared by the three
            // channels so it changes brightness.
            const int noise = int((seed >> 16) & 15) - 8;
            float r, g, b;
            if (fy < 0.4f) { // sky
                r = 90 + 80 * fy;
                g = 140 + 60 * fy;
                b = 220 - 40 * fy;
            } else { // ground with a few soft shapes
                const float wave = 0.5f + 0.5f * std::sin(fx * 37.0f + fy * 11.0f);
                r = 70 + 120 * wave * fx;
                g = 90 + 90 * (1 - fy) + 30 * wave;
                b = 40 + 60 * fx * fy;
            }
            const float dx = fx - 0.7f, dy = fy - 0.55f;
            // The radius is 0.1 of each side, so at 6000 x 4000 the disc is an ellipse reaching
            // 600 pixels sideways and 400 up and down.
            if (dx * dx + dy * dy < 0.01f) { // a warm disc, like a face
                r = 220; g = 170; b = 140;
            }
            uchar *p = row + 3 * x;
            // The clamp keeps the cast to uchar from wrapping should the colours above be changed;
            // at present they stay within 32 to 227.
            p[0] = uchar(std::min(255, std::max(0, int(r) + noise)));
            p[1] = uchar(std::min(255, std::max(0, int(g) + noise)));
            p[2] = uchar(std::min(255, std::max(0, int(b) + noise)));
        }
    }
    return img;
}

} // namespace Bench
