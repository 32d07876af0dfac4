// The clipart layers of the decor pass: five shadowed 1500 px pictures painted over a
// 24 MP render (full resolution), and over a 1920 x 1080 view while one is dragged.
#include "algorithms/clipart.h"
#include "benchreport.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

namespace {

struct Scene {
    QTemporaryDir dir;
    QVector<ClipartPreset> layers;

    explicit Scene(const QSize &image)
    {
        QImage picture(1500, 1500, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(40, 160, 255, 230));
        p.drawEllipse(picture.rect().adjusted(60, 60, -60, -60));
        p.end();
        const QString path = QDir(dir.path()).filePath(QStringLiteral("c.png"));
        picture.save(path);
        for (int i = 0; i < 5; ++i) {
            ClipartPreset c;
            c.image = path;
            c.pos = QPointF(image.width() * (0.15 + 0.17 * i), image.height() * (0.3 + 0.1 * i));
            c.size = QSizeF(1500, 1500);
            c.angle = float(i * 12);
            c.shadowOpacity = 60;
            c.shadowSoftness = 30;
            layers.append(c);
        }
    }
};

void clipartPass(benchmark::State &state, const QSize &image, const QSize &target, double scale, bool toDisplay)
{
    Scene scene(image);
    QImage out(target, QImage::Format_RGB888);
    out.fill(Qt::darkGray);
    Clipart clipart;
    const QTransform transform = QTransform::fromScale(scale, scale);
    const double memcpySec = Bench::memcpySeconds(size_t(out.sizeInBytes()));
    {
        // Warm-up: the pictures are decoded once and cached.
        QPainter painter(&out);
        clipart.draw(painter, scene.layers, transform, image, QPointF(), QRectF(), toDisplay);
    }
    int frame = 0;
    for (auto _ : state) {
        // A drag moves the first layer a little every frame.
        scene.layers[0].pos.rx() += (++frame % 2) ? 3 : -3;
        QPainter painter(&out);
        clipart.draw(painter, scene.layers, transform, image, QPointF(), QRectF(), toDisplay);
        painter.end();
        benchmark::DoNotOptimize(out.constBits());
    }
    Bench::report(state, out, memcpySec);
}

void BM_Cliparts24MP(benchmark::State &state)
{
    clipartPass(state, QSize(6000, 4000), QSize(6000, 4000), 1.0, false);
}
void BM_ClipartsDrag1080p(benchmark::State &state)
{
    // The whole 6000 x 4000 photo fitted into the view.
    clipartPass(state, QSize(6000, 4000), QSize(1920, 1080), 0.27, true);
}

BENCHMARK(BM_Cliparts24MP)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClipartsDrag1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
