// Draws the toning textures into data/Textures/<category>/: paper, canvas,
// colour gradients, light leaks, film grain, scratches and other surfaces, all
// from seeded noise so every run writes the same pictures. The output is
// committed; rerun after a change:
//
//   g++ -std=c++17 -O2 -fPIC tools/make_textures.cpp $(pkg-config --cflags --libs Qt5Gui) -o /tmp/make_textures
//   QT_QPA_PLATFORM=offscreen /tmp/make_textures .
//
// The argument is the source tree.
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "procedural.h"

namespace {

// Some recipes below repeat this size as plain numbers, such as the centre 1000, 667 and the
// corner 2000, 1334, so a change here must be carried into them.
constexpr int Width = 2000;
constexpr int Height = 1334;

// Recipes may overshoot the byte range, and a bare cast to uchar would wrap 260 round to 4; here
// it becomes 255.
int clamp8(float v) { return std::clamp(int(std::lround(v)), 0, 255); }

using Shade = std::function<QColor(int x, int y)>;
using Level = std::function<float(int x, int y)>;

// Calls the shade once per pixel, row by row. Format_RGB888 holds three bytes per pixel in the
// order red, green, blue, hence the 3 * x steps.
QImage colour(const Shade &shade)
{
    QImage image(Width, Height, QImage::Format_RGB888);
    for (int y = 0; y < Height; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < Width; ++x) {
            const QColor c = shade(x, y);
            row[3 * x] = uchar(c.red());
            row[3 * x + 1] = uchar(c.green());
            row[3 * x + 2] = uchar(c.blue());
        }
    }
    return image;
}

QImage grey(const Level &level)
{
    QImage image(Width, Height, QImage::Format_Grayscale8);
    for (int y = 0; y < Height; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < Width; ++x)
            row[x] = uchar(clamp8(level(x, y)));
    }
    return image;
}

QColor mix(const QColor &a, const QColor &b, float t)
{
    // Callers rely on this clamp: overlapping bokeh discs and the grunge curve pass values above
    // 1, which simply give b.
    t = std::clamp(t, 0.0f, 1.0f);
    return QColor(clamp8(a.red() + (b.red() - a.red()) * t), clamp8(a.green() + (b.green() - a.green()) * t),
                  clamp8(a.blue() + (b.blue() - a.blue()) * t));
}

// Channels saturate separately, so a factor above 1 can shift the hue: at 1.1 a red of 236 stops
// at 255 while a blue of 190 still grows to 209.
QColor scaled(const QColor &c, float k)
{
    return QColor(clamp8(c.red() * k), clamp8(c.green() * k), clamp8(c.blue() * k));
}

// Falls in a straight line from 1 at the centre to 0 at the radius. The floor at 0 matters because
// callers raise the result to fractional powers, which give NaN for a negative base.
float radial(int x, int y, float cx, float cy, float radius)
{
    const float d = std::hypot(float(x) - cx, float(y) - cy) / radius;
    return std::max(0.0f, 1.0f - d);
}

// Warm paper: soft blotches, fine fibres and darker edges.
Shade paper(const QColor &base, float blotch, int seed)
{
    return [=](int x, int y) {
        const float b = fbm(float(x), float(y), 400, 4, seed) - 0.5f;
        // Squeezing x and stretching y turns the 6-pixel cell into fibres about 24 pixels long and
        // 2 high.
        const float fibre = noise(float(x) * 0.25f, float(y) * 3.0f, 6, seed + 3) - 0.5f;
        // The squared distance keeps the middle flat and darkens late: a corner lies about 1202
        // pixels out, 0.96 of the radius, and keeps about 0.68 of its brightness.
        const float edge = 1.0f - 0.35f * std::pow(1.0f - radial(x, y, Width / 2.0f, Height / 2.0f, 1250), 2.0f);
        return scaled(base, (1.0f + blotch * b + 0.06f * fibre) * edge);
    };
}

Shade gradient(const QColor &a, const QColor &b, float angle)
{
    // The angle is in radians with y pointing down. Each pixel is projected onto that direction;
    // origin is the smallest projection of any corner and span the distance to the largest, so t
    // runs from 0 to 1 across the picture at any angle. At 1.2 the span is about 1968 pixels.
    const float dx = std::cos(angle), dy = std::sin(angle);
    const float span = std::abs(dx) * Width + std::abs(dy) * Height;
    const float origin = std::min(0.0f, dx * Width) + std::min(0.0f, dy * Height);
    return [=](int x, int y) { return mix(a, b, (dx * float(x) + dy * float(y) - origin) / span); };
}

// A light leak: coloured glows entering from the edges over near black.
Shade leak(const QColor &glow, const QColor &second, float cx, float cy, float radius, int seed)
{
    // The second glow sits point-mirrored through the picture's centre: 0, 0.2 puts it at the
    // right edge, 0.8 down. The first is mixed last and so covers it, and its radius varies
    // between 0.8 and 1.2 times the given one, which makes its rim uneven.
    return [=](int x, int y) {
        const float wobble = 0.8f + 0.4f * fbm(float(x), float(y), 500, 3, seed);
        const float g = std::pow(radial(x, y, cx * Width, cy * Height, radius * wobble), 1.6f);
        const float s = std::pow(radial(x, y, (1 - cx) * Width, (1 - cy) * Height, radius * 0.7f), 2.0f);
        return mix(mix(QColor(12, 8, 6), second, s), glow, g);
    };
}

// Film grain around mid grey: cell sets the grain size, amount its strength.
Level grain(float cell, float amount, int seed)
{
    return [=](int x, int y) { return 128 + amount * (noise(float(x), float(y), cell, seed) - 0.5f); };
}

// The category becomes the folder and the name the file's stem, so the pair must be unique or the
// later entry overwrites the earlier. The picture is computed only when draw is called.
struct Texture {
    const char *category;
    const char *name;
    std::function<QImage()> draw;
};

const Texture Textures[] = {
    {"Classic", "paper", [] { return colour(paper(QColor(236, 222, 190), 0.18f, 1)); }},
    {"Classic", "parchment", [] { return colour(paper(QColor(226, 196, 142), 0.30f, 2)); }},
    {"Classic", "sepia_vignette", [] {
         return colour([](int x, int y) {
             return mix(QColor(70, 45, 25), QColor(240, 214, 170), std::pow(radial(x, y, 1000, 667, 1300), 0.6f));
         });
     }},
    {"Classic", "canvas", [] {
         return grey([](int x, int y) {
             const float weave = std::sin(float(x) * 0.9f) * std::sin(float(y) * 0.9f);
             return 170 + 22 * weave + 30 * (fbm(float(x), float(y), 300, 3, 4) - 0.5f);
         });
     }},
    {"Classic", "stained_paper", [] {
         return colour([](int x, int y) {
             // Only noise above 0.55 stains, so most of the sheet stays plain; 0.65 gives a stain
             // of 0.3.
             const float stain = std::max(0.0f, fbm(float(x), float(y), 260, 4, 5) - 0.55f) * 3.0f;
             return mix(paper(QColor(232, 216, 180), 0.12f, 6)(x, y), QColor(150, 110, 60), stain);
         });
     }},
    {"Colored", "sunset", [] { return colour(gradient(QColor(255, 170, 60), QColor(110, 40, 140), 1.2f)); }},
    {"Colored", "teal_and_orange", [] { return colour(gradient(QColor(20, 120, 140), QColor(250, 150, 70), 0.3f)); }},
    {"Colored", "rainbow", [] {
         // The sum reaches about 2665 in the bottom right corner, past 2600, so fmod wraps the hue
         // back into the 0..1 that fromHsvF accepts.
         return colour([](int x, int y) { return QColor::fromHsvF(std::fmod((x + 0.5f * y) / 2600.0f, 1.0f), 0.6, 0.95); });
     }},
    {"Colored", "pastel_clouds", [] {
         return colour([](int x, int y) {
             return mix(QColor(250, 200, 220), QColor(180, 220, 250), fbm(float(x), float(y), 500, 4, 7));
         });
     }},
    {"Colored", "deep_blue", [] { return colour(gradient(QColor(10, 30, 90), QColor(90, 170, 230), 1.57f)); }},
    {"Highlight", "warm_leak", [] { return colour(leak(QColor(255, 120, 40), QColor(200, 40, 20), 0.0f, 0.2f, 1300, 8)); }},
    {"Highlight", "golden_streak", [] {
         return colour([](int x, int y) {
             // The streak's middle runs along x = 0.6 y + 700, from 700 at the top to about 1500
             // at the bottom, and fades out 500 pixels to either side.
             const float d = std::abs(float(x) - 0.6f * float(y) - 700) / 500.0f;
             const float band = std::max(0.0f, 1.0f - d) * (0.7f + 0.3f * fbm(float(x), float(y), 400, 2, 9));
             return mix(QColor(15, 10, 5), QColor(255, 210, 110), band);
         });
     }},
    {"Highlight", "bokeh", [] {
         return colour([](int x, int y) {
             float light = 0;
             for (int i = 0; i < 24; ++i) {
                 // Position and size come from the disc's index alone, so every pixel sees the
                 // same 24 discs without a stored list.
                 const float cx = hash(i, 1, 10) * Width, cy = hash(i, 2, 10) * Height;
                 const float r = 40 + 110 * hash(i, 3, 10);
                 const float d = std::hypot(float(x) - cx, float(y) - cy);
                 // Each disc adds half the light with a rim 4 pixels soft; where two overlap the
                 // colour is full, and a third adds nothing.
                 light += 0.5f * std::clamp((r - d) / 4.0f, 0.0f, 1.0f);
             }
             return mix(QColor(10, 12, 20), QColor(255, 230, 170), light);
         });
     }},
    {"Highlight", "flare", [] {
         return colour([](int x, int y) {
             const float angle = std::atan2(float(y) - 300, float(x) - 1500);
             // The factor must stay a whole number: atan2 jumps from pi to -pi left of the centre,
             // and only whole turns of the sine meet there without a seam.
             const float rays = 0.5f + 0.5f * std::sin(angle * 14);
             const float glow = std::pow(radial(x, y, 1500, 300, 1400), 2.2f);
             return mix(QColor(8, 8, 12), QColor(255, 240, 200), glow * (0.75f + 0.25f * rays));
         });
     }},
    {"Highlight", "rainbow_leak", [] {
         return colour([](int x, int y) {
             const float g = std::pow(radial(x, y, 2000, 1334, 1600), 1.3f);
             return mix(QColor(10, 8, 10), QColor::fromHsvF(std::fmod(x / 2000.0f + 0.8f, 1.0f), 0.8, 1.0), g);
         });
     }},
    {"Ostrel", "fine_grain", [] { return grey(grain(2.0f, 70, 11)); }},
    {"Ostrel", "coarse_grain", [] { return grey(grain(4.0f, 110, 12)); }},
    {"Ostrel", "scratches", [] {
         return grey([](int x, int y) {
             float v = 120 + 16 * (fbm(float(x), float(y), 200, 3, 13) - 0.5f);
             for (int i = 0; i < 14; ++i) {
                 const float lx = hash(i, 0, 14) * Width + 40 * std::sin(float(y) * 0.004f + float(i));
                 // Scratches are 1.2 to 2.2 pixels to each side of their line. Those whose hash *
                 // Height is below 900 start at the top; one at 1200 starts just below row 300.
                 if (std::abs(float(x) - lx) < 1.2f + hash(i, 1, 14) && hash(i, 2, 14) * Height < float(y) + 900)
                     v += 90;
             }
             return v;
         });
     }},
    {"Ostrel", "dust", [] {
         return grey([](int x, int y) {
             // Noise blends four lattice values, so it passes 0.985 only near a lattice point
             // whose own hash is above that, which leaves sparse small specks.
             const float speck = noise(float(x), float(y), 5, 15);
             return speck > 0.985f ? 240.0f : 118 + 10 * (fbm(float(x), float(y), 300, 2, 16) - 0.5f);
         });
     }},
    {"Ostrel", "film_noise", [] {
         return grey([](int x, int y) {
             return 128 + 60 * (noise(float(x), float(y), 3, 17) - 0.5f) + 40 * (fbm(float(x), float(y), 600, 2, 18) - 0.5f);
         });
     }},
    {"Other", "concrete", [] {
         return grey([](int x, int y) { return 60 + 140 * fbm(float(x), float(y), 250, 6, 19); });
     }},
    {"Other", "grunge", [] {
         return colour([](int x, int y) {
             const float n = fbm(float(x), float(y), 350, 6, 20);
             return mix(QColor(40, 34, 28), QColor(190, 175, 150), std::pow(n, 1.5f) * 1.6f);
         });
     }},
    {"Other", "halftone", [] {
         return grey([](int x, int y) {
             const float level = fbm(float(x), float(y), 700, 2, 21);
             const float fx = std::fmod(float(x), 24.0f) - 12, fy = std::fmod(float(y), 24.0f) - 12;
             // Dark dots on a 24-pixel grid, with radius 12 * level: at level 0.5 the tone is 40
             // in the middle, 130 at 6 pixels and 220 outside, over a rim 2.5 pixels wide.
             return 40 + 180 * std::clamp((std::hypot(fx, fy) - 12 * level) / 2.5f + 0.5f, 0.0f, 1.0f);
         });
     }},
    {"Other", "linen", [] {
         return grey([](int x, int y) {
             const float warp = noise(float(x), float(y) * 0.1f, 3, 22);
             const float weft = noise(float(x) * 0.1f, float(y), 3, 23);
             return 150 + 40 * (warp + weft - 1.0f);
         });
     }},
    {"Other", "marble", [] {
         return colour([](int x, int y) {
             // Dark veins follow the zeros of the sine, bent by the noise in its phase. The power
             // 0.35 below keeps them thin: a vein value of 0.1 is already 0.45 of the way to the
             // light colour.
             const float vein = std::abs(std::sin(float(x + y) * 0.004f + 8 * fbm(float(x), float(y), 500, 5, 24)));
             return mix(QColor(90, 92, 100), QColor(235, 235, 232), std::pow(vein, 0.35f));
         });
     }},
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_textures <source tree>\n");
        return 2;
    }
    const QDir root(QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("data/Textures")));
    for (const Texture &t : Textures) {
        const QString category = QLatin1String(t.category);
        // QImageWriter does not create folders, so the category's must exist before the write;
        // mkpath also makes the missing parents.
        root.mkpath(category);
        const QString path = root.filePath(category + QLatin1Char('/') + QLatin1String(t.name) + QStringLiteral(".jpg"));
        QImageWriter writer(path, "jpg");
        writer.setQuality(72);
        writer.setOptimizedWrite(true);
        // The first failure ends the run; pictures already written stay in place.
        if (!writer.write(t.draw())) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
            return 1;
        }
    }
    return 0;
}
