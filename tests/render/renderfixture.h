#pragma once
// Runs one CPU render of a Preset over a small test picture.
#include "presets/preset.h"
#include "render/cpu/cpurendererthread.h"
#include "render/cpu/fxthread.h"

#include <QImage>
#include <QTransform>

#include <array>
#include <memory>
#include <vector>

namespace RenderFixture {

using Passes = std::array<bool, 11>;
inline Passes allPasses()
{
    Passes p;
    p.fill(true);
    return p;
}

// Warm skin-like tones with texture, bright and dark parts, a blue band at the top.
inline QImage photo(int w = 80, int h = 80)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar *p = img.scanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const int r = 90 + (x * 37 + y * 11) % 161;
            if (y < 4) {
                p[0] = uchar(r / 3);
                p[1] = uchar(r / 2);
                p[2] = uchar(r);
            } else {
                p[0] = uchar(r);
                p[1] = uchar(r * 3 / 4);
                p[2] = uchar(r * 3 / 5);
            }
        }
    }
    return img;
}

struct Result {
    QImage working;
    QImage output;
    QImage sharpening; // image set entry 3 after the run
};

struct Options {
    Passes passes = allPasses();
    int colorWorkers = 3;
    int maskWorkers = 3;
    bool withOutput = true;
    int viewMode = 0;
    qreal screenScale = 1.0;
    int fgMaskOpacity = 50;
    ExposurePreset baseExposure;
    QImage texture; // toning texture at full size (entry 4)
    QImage sharpening; // the sharpening source before the run (entry 3)
    bool nullColorWorker = false; // the worker list holds a null entry too
    QSize outputSize;             // of the output before the run; empty: the source's
};

// Renders preset onto source at scale 1 (a full render). The output starts
// filled with (1, 2, 3) so that unwritten pixels show.
template <class Renderer = CpuRendererThread>
Result render(Preset preset, const QImage &source, const Options &opt = Options())
{
    QImage images[10];
    images[0] = source;
    images[2] = source;
    images[3] = opt.sharpening;
    images[4] = opt.texture;
    preset.renderImg = source.copy();
    if (preset.mainImg.isNull())
        preset.mainImg = source;
    QImage output(opt.outputSize.isEmpty() ? source.size() : opt.outputSize, QImage::Format_RGB888);
    output.fill(QColor(1, 2, 3));

    std::vector<std::unique_ptr<FxThread>> workers;
    QVector<FxThread *> list;
    for (int i = 0; i < opt.colorWorkers; ++i) {
        workers.emplace_back(new FxThread);
        list.append(workers.back().get());
    }
    if (opt.nullColorWorker)
        list.insert(list.size() / 2, nullptr);
    Renderer thread(nullptr, opt.maskWorkers);
    const Passes &p = opt.passes;
    thread.setParams(images, &preset, QTransform(), opt.withOutput ? &output : nullptr, source.width(),
                     source.height(), true, QRectF(0, 0, source.width(), source.height()));
    thread.setPasses(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10]);
    thread.setColorWorkers(list);
    thread.setViewMode(opt.viewMode);
    thread.setScreenScale(opt.screenScale);
    thread.setFgMaskOpacity(opt.fgMaskOpacity);
    thread.setBaseExposure(opt.baseExposure);
    thread.start();
    thread.wait();
    return {preset.renderImg, output, images[3]};
}

// A brush stroke across area with a soft brush; a copy source (spot removal)
// offset by shift when shift is not null.
inline RegionPreset brushRegion(const QPointF &from, const QPointF &to, float size, const QPointF &shift = QPointF())
{
    RegionPreset r;
    r.brushPreset.size = size;
    r.path.moveTo(from);
    r.path.lineTo(to);
    if (!shift.isNull())
        r.pathCopy = r.path.translated(shift);
    r.updateStrokes();
    r.updateMask();
    return r;
}

}
