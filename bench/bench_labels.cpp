// The decor pass of the CPU renderer: ten text labels (four outlined and shadowed)
// and three stickers painted over a 24 MP render, and over a 1920 x 1080 view.
#include "algorithms/label.h"
#include "benchreport.h"
#include "presets/preset.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The preset to paint together with the folder holding its sticker file. The stickers refer to
// that file by path, so the scene must live as long as anything draws from its preset.
struct Scene {
    QTemporaryDir dir;
    Preset preset;

    explicit Scene(const QSize &image)
    {
        QImage sticker(800, 600, QImage::Format_ARGB32);
        sticker.fill(Qt::transparent);
        QPainter p(&sticker);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(255, 120, 0, 220));
        p.drawEllipse(sticker.rect().adjusted(10, 10, -10, -10));
        p.end();
        const QString path = QDir(dir.path()).filePath(QStringLiteral("s.png"));
        sticker.save(path);
        Label::setExtraStickerRoots({dir.path()});
        // Gives the preset a photo of the right size. Its pixels stay unset, since decorPass
        // paints onto its own target.
        preset.mainImg = QImage(image, QImage::Format_RGB888);
        for (int i = 0; i < 10; ++i) {
            LabelPreset l;
            l.text = QStringLiteral("Label number %1").arg(i);
            l.font = QStringLiteral("Liberation Sans");
            // Sizes and positions follow the image, so both benchmarks show the same layout: the
            // text size is 200 at a height of 4000 and 54 at 1080. The last label (i = 9) sits at
            // 0.74 of the width and 0.82 of the height.
            l.size = image.height() / 20.0f;
            l.pos = QPointF(image.width() * (0.2 + 0.06 * i), image.height() * (0.1 + 0.08 * i));
            l.angle = float(i * 7);
            if (i < 4) {
                l.outline = 30;
                l.shadowOpacity = 80;
                l.shadowSoftness = 30;
            }
            preset.labelPresets.append(l);
        }
        for (int i = 0; i < 3; ++i) {
            LabelPreset s;
            s.sticker = path;
            s.stickerPos = QPointF(image.width() * (0.25 + 0.25 * i), image.height() * 0.5);
            // A sixth of each side: about 1000 x 667 on the 24 MP image, so the 800 x 600 sticker
            // is enlarged, but 320 x 180 on the view, where it is reduced.
            s.stickerSize = QPointF(image.width() / 6.0, image.height() / 6.0);
            s.stickerAngle = float(10 * i);
            preset.labelPresets.append(s);
        }
    }
};

// Builds the scene and target untimed, then times painter set-up, drawing and painter end as one
// pass. The target is not cleared between passes, so each one paints over the labels of the last.
void decorPass(benchmark::State &state, const QSize &size, bool toDisplay)
{
    Scene scene(size);
    QImage target(size, QImage::Format_RGB888);
    target.fill(Qt::darkGray);
    Label label;
    const double memcpySec = Bench::memcpySeconds(size_t(target.sizeInBytes()));
    for (auto _ : state) {
        QPainter painter(&target);
        label.draw(painter, &scene.preset, QTransform(), QPointF(), QRectF(), toDisplay);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
    Bench::report(state, target, memcpySec);
}

void BM_DecorPass24MP(benchmark::State &state) { decorPass(state, QSize(6000, 4000), false); }
void BM_DecorRepaint1080p(benchmark::State &state) { decorPass(state, QSize(1920, 1080), true); }

BENCHMARK(BM_DecorPass24MP)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecorRepaint1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform plugin on construction.
    // The offscreen plugin lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
