// Writes the sun marker of the sun-ray tool (src/resources/sunraysMarker.png):
// a 53 x 51 sun, a warm disc inside a ring of twelve tapered rays, with a dark
// outline so that it reads on light and dark view backgrounds alike.
// Usage: make_sunrays_marker <source root>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

namespace {

QImage marker()
{
    QImage image(53, 51, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(26.5, 25.5);
    QPainterPath rays;
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6.0;
        const double w = 0.16;
        const double inner = 13.5, outer = i % 2 == 0 ? 24.0 : 20.0;
        rays.moveTo(centre + QPointF(std::cos(a - w) * inner, std::sin(a - w) * inner));
        rays.lineTo(centre + QPointF(std::cos(a) * outer, std::sin(a) * outer));
        rays.lineTo(centre + QPointF(std::cos(a + w) * inner, std::sin(a + w) * inner));
        rays.closeSubpath();
    }
    p.setPen(QPen(QColor(60, 35, 0, 200), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 206, 84));
    p.drawPath(rays);
    QRadialGradient disc(centre, 11.0, centre - QPointF(3, 3));
    disc.setColorAt(0.0, QColor(255, 252, 226));
    disc.setColorAt(0.6, QColor(255, 222, 110));
    disc.setColorAt(1.0, QColor(255, 170, 40));
    p.setBrush(disc);
    p.drawEllipse(centre, 10.5, 10.5);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sunrays_marker <source root>\n");
        return 2;
    }
    const QString path = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("src/resources/sunraysMarker.png"));
    if (!marker().save(path, "PNG")) {
        std::fprintf(stderr, "make_sunrays_marker: could not write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}
