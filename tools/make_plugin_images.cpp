// Draws the pictures of the extensions window at the sizes its tiles and buttons
// use: page dots, paging arrows, the Open and Buy icons and the sale badge. The
// output is committed; rerun after a change:
//
//   g++ -std=c++17 -fPIC tools/make_plugin_images.cpp $(pkg-config --cflags --libs Qt5Gui) -o /tmp/make_plugin_images
//   QT_QPA_PLATFORM=offscreen /tmp/make_plugin_images .
//
// The argument is the source tree.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

const QColor Light(228, 228, 228);

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

bool save(const QString &root, const char *name, const QImage &image)
{
    const QString path = QDir(root).filePath(QStringLiteral("src/resources/PluginWidget/") + QLatin1String(name));
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "failed: %s\n", name);
    return false;
}

QImage dot(const QColor &colour)
{
    QImage image = canvas(10, 10);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(1, 1, 8, 8));
    return image;
}

// A chevron in the middle of the 42 px round button.
QImage arrow(bool next)
{
    QImage image = canvas(42, 42);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Light, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal tip = next ? 25 : 17;
    const qreal tail = next ? 18 : 24;
    p.drawPolyline(QPolygonF(QVector<QPointF>{QPointF(tail, 13), QPointF(tip, 21), QPointF(tail, 29)}));
    return image;
}

// A window with an arrow leaving it.
QImage openIcon()
{
    QImage image = canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF(QVector<QPointF>{QPointF(9, 2.5), QPointF(2.5, 2.5), QPointF(2.5, 13.5), QPointF(13.5, 13.5), QPointF(13.5, 7)}));
    p.drawLine(QPointF(7, 9), QPointF(13.5, 2.5));
    p.drawPolyline(QPolygonF(QVector<QPointF>{QPointF(9.5, 2.5), QPointF(13.5, 2.5), QPointF(13.5, 6.5)}));
    return image;
}

// A shopping basket.
QImage buyIcon()
{
    QImage image = canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF(QVector<QPointF>{QPointF(1, 2.5), QPointF(3.5, 2.5), QPointF(5.5, 10.5), QPointF(13, 10.5), QPointF(14.5, 5),
                             QPointF(4.5, 5)}));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(6.5, 13.5), 1.2, 1.2);
    p.drawEllipse(QPointF(12, 13.5), 1.2, 1.2);
    return image;
}

// A red ribbon across the top right corner; the window writes the discount on
// it along the ribbon (rotated by 48 degrees).
QImage saleBadge()
{
    QImage image = canvas(54, 54);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath band;
    band.moveTo(8, 0);
    band.lineTo(28, 0);
    band.lineTo(54, 26);
    band.lineTo(54, 46);
    band.closeSubpath();
    QLinearGradient fill(QPointF(18, 0), QPointF(54, 36));
    fill.setColorAt(0, QColor(226, 76, 70));
    fill.setColorAt(1, QColor(176, 42, 44));
    p.fillPath(band, fill);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    p.drawLine(QPointF(10, 1.5), QPointF(52.5, 44));
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    bool ok = save(root, "page.png", dot(QColor(100, 104, 108)));
    ok &= save(root, "pageHover.png", dot(QColor(210, 214, 220)));
    ok &= save(root, "arrowNext.png", arrow(true));
    ok &= save(root, "arrowBack.png", arrow(false));
    ok &= save(root, "open.png", openIcon());
    ok &= save(root, "iconBuy.png", buyIcon());
    ok &= save(root, "sale.png", saleBadge());
    return ok ? 0 : 1;
}
