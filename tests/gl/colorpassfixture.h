#pragma once
// Shared pieces of the GL colour-pass tests: the tuned base state, the test
// pictures, a GL view that renders a Preset at scale 1 and the comparison figures.
#include "testsupport.h"

#include "fakeviewhost.h"
#include "presets/preset.h"
#include "render/gl/glwidget.h"
#include "render/gl/gpublacklist.h"
#include "tunedstate.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ColorPassFixture {

constexpr int Patch = 16;
constexpr int Patches = 16;
constexpr int RampRows = 16;

// Reaches the view's protected state.
class View : public GLWidget
{
public:
    using GLWidget::colorBlurFbo;
    using GLWidget::maskTexture;
    using GLWidget::params;
    using GLWidget::retouchFbo;
    using GLWidget::scratchFbo;
};

inline Preset tunedPreset()
{
    return TunedState::tunedPreset(QStringLiteral(TESSALY_SOURCE_DIR "/data"));
}

// 16 x 16 patches of 16 pixels over the colour cube, then a grey ramp 0..255.
inline QImage gridPicture()
{
    QImage image(Patch * Patches, Patch * Patches + RampRows, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
        uchar *p = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, p += 3) {
            if (y >= Patch * Patches) {
                p[0] = p[1] = p[2] = uchar(x);
                continue;
            }
            const int i = x / Patch, j = y / Patch;
            p[0] = uchar(17 * i);
            p[1] = uchar(17 * j);
            p[2] = uchar(17 * ((i * 7 + j * 3) % 16));
        }
    }
    return image;
}

// A smooth toning texture of the picture's size.
inline QImage toneTexturePicture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y) {
        uchar *p = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x, p += 3) {
            p[0] = uchar(40 + 180 * x / size.width());
            p[1] = uchar(200 - 150 * y / size.height());
            p[2] = uchar(90 + 60 * ((x + y) % 64) / 64);
        }
    }
    return image;
}

// Compared pixels: each patch's centre 8 x 8 and the ramp's centre 8 rows.
inline QVector<QRect> comparedAreas()
{
    QVector<QRect> areas;
    for (int j = 0; j < Patches; ++j)
        for (int i = 0; i < Patches; ++i)
            areas.append(QRect(i * Patch + 4, j * Patch + 4, 8, 8));
    areas.append(QRect(0, Patch * Patches + 4, Patch * Patches, 8));
    return areas;
}

// How close the two views must come, by the kind of step: the same formula in both;
// whole-number hue, saturation and lightness steps or painter compositions on the CPU
// against float in the view; stamps.
enum class Tolerance { Same, Hsl, Stamp };

struct Difference {
    int max[3] = {};
    int p99[3] = {}; // 99th percentile of |a - b|
    double mean[3] = {};
    double bias[3] = {}; // mean of a - b
    int worst() const { return std::max({max[0], max[1], max[2]}); }
    int worstP99() const { return std::max({p99[0], p99[1], p99[2]}); }
    double worstMean() const { return std::max({mean[0], mean[1], mean[2]}); }
    // Same: max <= 3, mean <= 1; Hsl: p99 <= 6, mean <= 2; Stamp: p99 <= 2.
    bool within(Tolerance t) const
    {
        switch (t) {
        case Tolerance::Same: return worst() <= 3 && worstMean() <= 1.0;
        case Tolerance::Hsl: return worstP99() <= 6 && worstMean() <= 2.0;
        case Tolerance::Stamp: return worstP99() <= 2;
        }
        return false;
    }
    QString text() const
    {
        return QStringLiteral("max |d| %1/%2/%3, p99 %10/%11/%12, mean |d| %4/%5/%6, mean d %7/%8/%9")
            .arg(max[0]).arg(max[1]).arg(max[2])
            .arg(mean[0], 0, 'f', 2).arg(mean[1], 0, 'f', 2).arg(mean[2], 0, 'f', 2)
            .arg(bias[0], 0, 'f', 2).arg(bias[1], 0, 'f', 2).arg(bias[2], 0, 'f', 2)
            .arg(p99[0]).arg(p99[1]).arg(p99[2]);
    }
};

inline Difference compareIn(const QImage &a, const QImage &b, const QVector<QRect> &areas)
{
    Difference d;
    long sum[3] = {}, signedSum[3] = {};
    long count = 0;
    long histogram[3][256] = {};
    for (const QRect &r : areas) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const uchar *p = a.constScanLine(y) + 3 * r.left();
            const uchar *q = b.constScanLine(y) + 3 * r.left();
            for (int x = 0; x < r.width(); ++x, p += 3, q += 3) {
                for (int c = 0; c < 3; ++c) {
                    signedSum[c] += int(p[c]) - int(q[c]);
                    const int v = std::abs(int(p[c]) - int(q[c]));
                    d.max[c] = std::max(d.max[c], v);
                    sum[c] += v;
                    ++histogram[c][v];
                }
                ++count;
            }
        }
    }
    for (int c = 0; c < 3; ++c)
    {
        d.mean[c] = count ? double(sum[c]) / double(count) : 0.0;
        d.bias[c] = count ? double(signedSum[c]) / double(count) : 0.0;
        long seen = 0;
        for (int v = 0; v < 256; ++v) {
            seen += histogram[c][v];
            if (double(seen) >= 0.99 * double(count)) {
                d.p99[c] = v;
                break;
            }
        }
    }
    return d;
}

inline Difference compare(const QImage &a, const QImage &b)
{
    return compareIn(a, b, comparedAreas());
}

inline Difference compareWhole(const QImage &a, const QImage &b)
{
    return compareIn(a, b, {a.rect()});
}

// A supported GL view showing one picture at scale 1.
class GlRig
{
public:
    FakeViewHost host;
    std::unique_ptr<View> view;

    bool open(const QImage &picture)
    {
        qputenv(GpuAcceptance::ForceSwitch, "1");
        host.imageSize = picture.size();
        view = std::make_unique<View>();
        view->setHost(&host);
        view->resize(picture.size());
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            return false;
        view->grabFramebuffer();
        if (!view->isGpuSupported())
            return false;
        view->setImage(picture);
        return true;
    }

    QImage render(const Preset &state)
    {
        host.state = state;
        view->requestRender();
        return view->grabFramebuffer().convertToFormat(QImage::Format_RGB888);
    }
};

} // namespace ColorPassFixture
