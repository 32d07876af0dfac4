// Draws the effects panel's pictures: the placeholder preview shown until an
// effect's own preview arrives, the strength popup's show button and the close
// cross of the add-on box. The output is committed; rerun after a change:
//
//   g++ -std=c++17 -fPIC tools/make_effect_images.cpp $(pkg-config --cflags --libs Qt5Gui) -o /tmp/make_effect_images
//   QT_QPA_PLATFORM=offscreen /tmp/make_effect_images .
//
// The argument is the source tree.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

bool save(const QImage &image, const QString &path)
{
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// A dark frame with a faint landscape outline in the middle, larger than any
// preview so that the loader can cut a centred preview-sized piece from it.
QImage placeholder()
{
    QImage image(600, 600, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 600);
    fill.setColorAt(0, QColor(58, 60, 66));
    fill.setColorAt(1, QColor(44, 46, 51));
    p.fillRect(image.rect(), fill);
    p.setPen(QPen(QColor(92, 96, 104), 3));
    p.setBrush(Qt::NoBrush);
    QPainterPath hills;
    hills.moveTo(255, 325);
    hills.lineTo(280, 290);
    hills.lineTo(298, 310);
    hills.lineTo(318, 280);
    hills.lineTo(345, 325);
    hills.closeSubpath();
    p.drawRoundedRect(QRectF(250, 265, 100, 70), 6, 6);
    p.drawPath(hills);
    p.drawEllipse(QPointF(330, 285), 6, 6);
    return image;
}

// The round button that brings the strength popup back, in three states.
QImage strengthButton(const QColor &ring, const QColor &fill)
{
    QImage image(74, 74, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ring, 3));
    p.setBrush(fill);
    p.drawEllipse(QRectF(4, 4, 66, 66));
    // A slider: a line with a knob.
    p.setPen(QPen(QColor(213, 216, 222), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 37), QPointF(54, 37));
    p.setBrush(QColor(76, 155, 234));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(42, 37), 7, 7);
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_effect_images <source tree>\n");
        return 2;
    }
    const QDir tree(QString::fromLocal8Bit(argv[1]));
    const QString styles = tree.filePath(QStringLiteral("src/resources/styles/dark/"));
    bool ok = save(placeholder(), tree.filePath(QStringLiteral("src/resources/dummyEffects.png")));
    ok = save(strengthButton(QColor(92, 96, 104), QColor(44, 46, 51, 220)), styles + QStringLiteral("effectsSliderBtnHideNormal.png")) && ok;
    ok = save(strengthButton(QColor(140, 145, 155), QColor(58, 60, 66, 230)), styles + QStringLiteral("effectsSliderBtnHideHover.png")) && ok;
    ok = save(strengthButton(QColor(76, 155, 234), QColor(36, 38, 42, 240)), styles + QStringLiteral("effectsSliderBtnHidePressed.png")) && ok;

    QFile cross(tree.filePath(QStringLiteral("src/resources/icons/svg/CloseExtensionsButtonNormal.svg")));
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">\n"
                           "<path d=\"M4 4 L12 12 M12 4 L4 12\" stroke=\"#D5D8DE\" stroke-width=\"1.6\" "
                           "stroke-linecap=\"round\" fill=\"none\"/>\n</svg>\n";
    ok = cross.open(QIODevice::WriteOnly) && cross.write(svg) == svg.size() && ok;
    return ok ? 0 : 1;
}
