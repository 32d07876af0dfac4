// Writes the batch dialogs' art: the progress dialog's six tip pictures
// (data/media/LoadingDialog/1.png .. 6.png), its background
// (src/resources/styles/dark/batchLoadingDialogBg.png) and the start dialog's
// background, buttons, check boxes and tutorial icons (src/resources/batchOpenDialog/).
// Usage: make_batch_images <source root>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace {

// Replaces the file's former content. Success means that at least one byte was written, so an
// empty text would be reported as a failure.
bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(text.toUtf8()) > 0;
}

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without this fill, leftovers would show through
    // wherever nothing is drawn.
    image.fill(Qt::transparent);
    return image;
}

// Tip pictures: a small emblem of each feature on a rounded tile.
QImage tipPicture(int index)
{
    QImage image = canvas(126, 126);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The index picks straight from six colours, so it must be 0 to 5, which is what main()
    // passes. The default branch below serves index 5 and doesn't make larger values valid.
    const QColor tiles[6] = {QColor(74, 110, 168), QColor(168, 108, 66), QColor(82, 140, 96),
                             QColor(140, 84, 150), QColor(176, 74, 84), QColor(70, 140, 150)};
    p.setPen(Qt::NoPen);
    p.setBrush(tiles[index]);
    p.drawRoundedRect(QRectF(3, 3, 120, 120), 22, 22);
    // Shared by the emblems: a thick white pen and no fill. A branch that needs filled shapes sets
    // its own brush.
    p.setPen(QPen(QColor(255, 255, 255, 230), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (index) {
    case 0: // negative to positive: a film strip with a half-filled frame
        p.drawRect(QRectF(28, 36, 70, 54));
        p.setBrush(QColor(255, 255, 255, 230));
        // Fills 35 of the frame's 70 units, its left half.
        p.drawRect(QRectF(28, 36, 35, 54));
        break;
    case 1: // saved settings: three sliders
        for (int i = 0; i < 3; ++i) {
            const double y = 38 + 25 * i;
            p.drawLine(QPointF(28, y), QPointF(98, y));
            p.setBrush(QColor(255, 255, 255));
            // The knobs step to the right from line to line: centres (40, 38), (62, 63) and (84,
            // 88).
            p.drawEllipse(QPointF(40 + 22 * i, y), 6, 6);
            p.setBrush(Qt::NoBrush);
        }
        break;
    case 2: { // brush
        QPainterPath path;
        path.moveTo(30, 96);
        path.cubicTo(50, 70, 70, 60, 96, 30);
        // The brush is still empty here; with a fill, the open curve would be closed by a straight
        // edge and painted in.
        p.drawPath(path);
        p.setBrush(QColor(255, 255, 255));
        p.drawEllipse(QPointF(34, 92), 9, 9);
        break;
    }
    case 3: { // text
        QFont font;
        // A pixel size keeps the letter the same height whatever the screen resolution is.
        font.setPixelSize(64);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(3, 3, 120, 120), Qt::AlignCenter, QStringLiteral("T"));
        break;
    }
    case 4: // shades: a colour wheel of six wedges
        for (int i = 0; i < 6; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromHsv(i * 60, 180, 255));
            // drawPie() takes sixteenths of a degree, so 960 is 60 degrees and six wedges close
            // the circle. Wedge 2 starts at 120 degrees and has hue 120, green.
            p.drawPie(QRectF(28, 28, 70, 70), i * 960, 960);
        }
        break;
    default: // a new idea: a light bulb
        p.drawEllipse(QPointF(63, 52), 22, 22);
        p.drawLine(QPointF(53, 84), QPointF(73, 84));
        p.drawLine(QPointF(56, 96), QPointF(70, 96));
        break;
    }
    return image;
}

QImage background(int w, int h, QColor top, QColor bottom, int radius)
{
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(QColor(70, 73, 79), 1));
    p.setBrush(g);
    // The half-pixel offset puts the one-pixel border exactly on the outermost pixel row; on whole
    // coordinates antialiasing would smear it over two.
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), radius, radius);
    // A soft light in the upper right corner.
    QRadialGradient light(QPointF(w * 0.85, h * 0.1), w * 0.5);
    // Both stops have the same colour and differ only in opacity, 60 down to 0, so the light fades
    // out without a visible rim. For 427 x 225 its centre is about (363, 22) and its radius 213.5.
    light.setColorAt(0, QColor(199, 134, 74, 60));
    light.setColorAt(1, QColor(199, 134, 74, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    // One pixel further in than the first rectangle, which keeps the light off the border line.
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), radius, radius);
    return image;
}

// The colours go into the attributes unescaped, so they must be valid SVG colour values. Both are
// replaced in a single arg() call, so the first value is not searched for further placeholders.
QString buttonSvg(const QString &fill, const QString &stroke)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"185\" height=\"48\" viewBox=\"0 0 185 48\">\n"
                          "  <rect x=\"0.5\" y=\"0.5\" width=\"184\" height=\"47\" rx=\"6\" fill=\"%1\" stroke=\"%2\"/>\n"
                          "  <g fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"2\" stroke-linejoin=\"round\">\n"
                          "    <rect x=\"13\" y=\"15\" width=\"20\" height=\"18\" rx=\"2\"/>\n"
                          "    <path d=\"M15 30 L21 23 L25 27 L28 24 L31 30\"/>\n"
                          "  </g>\n"
                          "</svg>\n")
        .arg(fill, stroke);
}

QString checkBoxSvg(const QString &stroke, bool checked)
{
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"21\" height=\"21\" viewBox=\"0 0 21 21\">\n"
                                 "  <rect x=\"1\" y=\"1\" width=\"19\" height=\"19\" rx=\"3\" fill=\"%1\" stroke=\"%2\" "
                                 "stroke-width=\"1.5\"/>\n")
                      .arg(checked ? QStringLiteral("#C7864A") : QStringLiteral("none"), stroke);
    // The tick is appended after the box because SVG paints in document order; placed earlier it
    // would be hidden by the filled box.
    if (checked)
        svg += QStringLiteral("  <path d=\"M5 11 L9 15 L16 6\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"2.2\" "
                              "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n");
    return svg + QStringLiteral("</svg>\n");
}

QString playSvg(const QString &colour)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">\n"
                          "  <circle cx=\"8\" cy=\"8\" r=\"7\" fill=\"none\" stroke=\"%1\" stroke-width=\"1.4\"/>\n"
                          "  <path d=\"M6.5 5 L11 8 L6.5 11 Z\" fill=\"%1\"/>\n"
                          "</svg>\n")
        .arg(colour);
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform plugin when constructed.
    // The offscreen one lets the tool run on a build machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A GUI application is needed, not just a core one, because tip 4 draws text and so uses the
    // font system.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_batch_images <source root>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const QString tips = root.filePath(QStringLiteral("data/media/LoadingDialog"));
    const QString open = root.filePath(QStringLiteral("src/resources/batchOpenDialog"));
    // These two folders are created when missing. The styles/dark folder is not, so it has to
    // exist in the source tree.
    QDir().mkpath(tips);
    QDir().mkpath(open);
    // With &= the right-hand side runs even after a failure, so one bad file doesn't keep the
    // others from being written; the exit code reports it at the end.
    bool ok = true;
    // Files count from 1: index 0 becomes 1.png, index 5 becomes 6.png. arg() applies to the short
    // literal only, so a percent sign in the folder's path stays untouched.
    for (int i = 0; i < 6; ++i)
        ok &= tipPicture(i).save(tips + QStringLiteral("/%1.png").arg(i + 1));
    ok &= background(427, 225, QColor(48, 50, 54), QColor(36, 38, 41), 8)
              .save(root.filePath(QStringLiteral("src/resources/styles/dark/batchLoadingDialogBg.png")));
    ok &= background(627, 366, QColor(52, 55, 60), QColor(33, 35, 38), 10).save(open + QStringLiteral("/background.png"));
    ok &= writeText(open + QStringLiteral("/chooseBtnNormal.svg"), buttonSvg(QStringLiteral("#C7864A"), QStringLiteral("#D59A63")));
    ok &= writeText(open + QStringLiteral("/chooseBtnHover.svg"), buttonSvg(QStringLiteral("#D69658"), QStringLiteral("#E4AC77")));
    ok &= writeText(open + QStringLiteral("/chooseBtnDown.svg"), buttonSvg(QStringLiteral("#A96F3B"), QStringLiteral("#B97D48")));
    ok &= writeText(open + QStringLiteral("/chooseBtnDisable.svg"), buttonSvg(QStringLiteral("#5A5C60"), QStringLiteral("#66686C")));
    ok &= writeText(open + QStringLiteral("/cbNormal.svg"), checkBoxSvg(QStringLiteral("#8E9096"), false));
    ok &= writeText(open + QStringLiteral("/cbHover.svg"), checkBoxSvg(QStringLiteral("#D3D3D3"), false));
    // Of the three box states this is the one with fill and tick.
    ok &= writeText(open + QStringLiteral("/cbDown.svg"), checkBoxSvg(QStringLiteral("#C7864A"), true));
    ok &= writeText(open + QStringLiteral("/tutorialNormalIcon.svg"), playSvg(QStringLiteral("#CFCFCF")));
    ok &= writeText(open + QStringLiteral("/tutorialHoverIcon.svg"), playSvg(QStringLiteral("#FFFFFF")));
    if (!ok) {
        std::fprintf(stderr, "make_batch_images: a file could not be written\n");
        return 1;
    }
    return 0;
}
