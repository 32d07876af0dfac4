// Draws the pictures of the feedback prompt, the rating poll, the social dialog
// and the update and news dialogs at their forms' sizes. The output is committed; rerun after a change:
//
//   g++ -std=c++17 -fPIC tools/make_online_images.cpp $(pkg-config --cflags --libs Qt5Gui) -o /tmp/make_online_images
//   QT_QPA_PLATFORM=offscreen /tmp/make_online_images .
//
// The argument is the source tree.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cstdio>

namespace {

// Paints a fixed set of small PNG pictures with QPainter and stores them under src/resources of
// the given tree. Each drawing function begins with a transparent canvas of the final pixel size,
// draws in plain pixel coordinates and returns the image. main hands each result to save and folds
// the outcomes into the exit status. The colours here are shared by several drawings, so a change
// to one of them can alter more than one file.
const QColor Dark(0x23, 0x26, 0x2b);
const QColor Panel(0x2f, 0x33, 0x3a);
const QColor Accent(0x4c, 0x9b, 0xea);
const QColor Gold(0xee, 0xdd, 0x75);

// The fill is needed because a new QImage holds uninitialised pixels, and areas no drawing touches
// would show noise.
QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Reports a failure on stderr and returns false instead of ending the program, so main can go on
// with the other pictures. The folder is made first because QImage::save does not create one.
bool save(const QString &root, const char *name, const QImage &image)
{
    const QString path = QDir(root).filePath(QLatin1String(name));
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "failed: %s\n", name);
    return false;
}

// A dark band with a soft light from the upper left.
void background(QPainter &p, const QRect &r, const QColor &top, const QColor &bottom)
{
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.fillRect(r, fill);
    // The centre is worked out from the width and height alone, so it fits rectangles that start
    // at (0, 0), as image.rect() does. For the 520 x 116 band it lies at (104, 11.6) with a radius
    // of 312.
    QRadialGradient glow(QPointF(r.width() * 0.2, r.height() * 0.1), r.width() * 0.6);
    glow.setColorAt(0, QColor(255, 255, 255, 40));
    // Ending at alpha 0 keeps the area past the radius unchanged, because a gradient extends its
    // last colour outwards.
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(r, glow);
}

// Builds a five-pointed star from ten corners that alternate between an outer and an inner radius.
// A 33 x 33 box gives radii of 16.5 and 7.425.
QPainterPath star(const QRectF &box)
{
    QPainterPath path;
    const QPointF c = box.center();
    const qreal outer = qMin(box.width(), box.height()) / 2.0;
    const qreal inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        // Corners are 36 degrees apart. Starting at minus 90 degrees puts the first tip at the
        // top, since y grows downwards.
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal r = i % 2 ? inner : outer;
        // The top tip reaches a full radius above the centre but the lower tips about 0.81 of it
        // below. Moving everything down by 0.08 of the radius makes that 0.92 and 0.89, so the
        // star looks centred in its box.
        const QPointF point(c.x() + r * qCos(a), c.y() + r * qSin(a) + outer * 0.08);
        i ? path.lineTo(point) : path.moveTo(point);
    }
    path.closeSubpath();
    return path;
}

// Both states use the same outline and canvas, so exchanging one picture for the other changes the
// colours without moving the star.
QImage starImage(bool lit)
{
    QImage image = canvas(37, 35);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = star(QRectF(2, 1, 33, 33));
    if (lit) {
        QLinearGradient fill(0, 0, 0, 35);
        fill.setColorAt(0, QColor(0xff, 0xe0, 0x6a));
        fill.setColorAt(1, QColor(0xf0, 0xa8, 0x20));
        p.fillPath(path, fill);
        p.setPen(QPen(QColor(0xb0, 0x78, 0x10), 1.2));
    } else {
        p.fillPath(path, QColor(0x4a, 0x4e, 0x56));
        p.setPen(QPen(QColor(0x70, 0x75, 0x7e), 1.2));
    }
    p.drawPath(path);
    return image;
}

QImage topBand()
{
    QImage image = canvas(520, 116);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    background(p, image.rect(), QColor(0x35, 0x5d, 0x8c), QColor(0x1d, 0x2e, 0x45));
    // Speech bubbles with stars: a rating.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 36));
    p.drawRoundedRect(QRectF(300, 22, 190, 64), 16, 16);
    QPainterPath tail;
    // The tail starts at y 84, two pixels inside the bubble that ends at 86, so no gap opens
    // between the two shapes.
    tail.moveTo(330, 84);
    tail.lineTo(322, 102);
    tail.lineTo(350, 84);
    p.drawPath(tail);
    // Stars sit 34 pixels apart from x 314, and the fifth ends at 478, inside the bubble's right
    // edge at 490. Four are gold and the last is faint.
    for (int i = 0; i < 5; ++i)
        p.fillPath(star(QRectF(314 + i * 34, 38, 28, 28)), i < 4 ? Gold : QColor(255, 255, 255, 90));
    return image;
}

// The flag picks both the disc colour and the sign: a green disc with a plus, or an Accent disc
// with a speech bubble.
QImage roundIcon(bool feature)
{
    QImage image = canvas(36, 36);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(feature ? QColor(0x3f, 0xa6, 0x6b) : Accent);
    p.drawEllipse(QRectF(1, 1, 34, 34));
    p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (feature) {
        p.drawLine(QPointF(18, 10), QPointF(18, 26));
        p.drawLine(QPointF(10, 18), QPointF(26, 18));
    } else {
        p.drawRoundedRect(QRectF(9, 10, 18, 12), 3, 3);
        p.drawLine(QPointF(13, 22), QPointF(11, 27));
        p.drawLine(QPointF(11, 27), QPointF(17, 22));
    }
    return image;
}

QImage pollBackground()
{
    QImage image = canvas(566, 222);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    background(p, image.rect(), Panel, Dark);
    p.setPen(QPen(QColor(0x45, 0x4a, 0x52), 1));
    // The half-pixel offset centres the one-pixel pen on the outermost pixel rows and columns. On
    // whole coordinates antialiasing would smear the frame over two pixels.
    p.drawRect(QRectF(0.5, 0.5, 565, 221));
    // The close cross under the close button.
    p.setPen(QPen(QColor(0xa1, 0xa1, 0xa1), 1.6, Qt::SolidLine, Qt::RoundCap));
    // The cross is centred on (540, 24) and is part of the background itself, so it has to be
    // redrawn here if the button moves.
    p.drawLine(QPointF(535, 19), QPointF(545, 29));
    p.drawLine(QPointF(545, 19), QPointF(535, 29));
    return image;
}

QImage socialBackground()
{
    QImage image = canvas(603, 479);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    background(p, image.rect(), QColor(0x2c, 0x34, 0x40), Dark);
    // Two round emblems above the two buttons.
    const QColor group(0x4a, 0x76, 0xa8);
    const QColor channel(0xd9, 0x3b, 0x30);
    p.setPen(Qt::NoPen);
    p.setBrush(group);
    p.drawEllipse(QPointF(156, 230), 40, 40);
    p.setBrush(channel);
    p.drawEllipse(QPointF(443, 230), 40, 40);
    p.setBrush(Qt::white);
    QPainterPath play;
    // The triangle's centre of mass is at x 442, next to the disc's centre at 443, so it looks
    // centred although its box is not.
    play.moveTo(432, 212);
    play.lineTo(432, 248);
    play.lineTo(462, 230);
    play.closeSubpath();
    p.drawPath(play);
    // The white brush is still set from the triangle. The dots fall at x 138, 156 and 174, which
    // centres the row on the left disc.
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(138 + i * 18, 230), 7, 7);
    p.setPen(QPen(QColor(0xa1, 0xa1, 0xa1), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(573, 16), QPointF(583, 26));
    p.drawLine(QPointF(583, 16), QPointF(573, 26));
    return image;
}

// The thin white cross of the update offer's close button; the normal one is fainter.
QImage closeCross(bool hover)
{
    QImage image = canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Hover changes the opacity alone, from 150 to 255, so the cross keeps its place when the
    // pictures are exchanged.
    p.setPen(QPen(QColor(255, 255, 255, hover ? 255 : 150), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 3), QPointF(13, 13));
    p.drawLine(QPointF(13, 3), QPointF(3, 13));
    return image;
}

// A grey globe: circle, equator, two meridians and two parallels.
QImage globe()
{
    QImage image = canvas(36, 36);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor grey(0x8a, 0x8f, 0x96);
    p.setPen(QPen(grey, 2));
    p.setBrush(QColor(0x8a, 0x8f, 0x96, 40));
    const QRectF ball(3, 3, 30, 30);
    p.drawEllipse(ball);
    // Without clearing the brush the inner ellipse would tint the middle of the ball a second
    // time.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(grey, 1.4));
    p.drawEllipse(QRectF(11, 3, 14, 30));
    p.drawLine(QPointF(18, 3), QPointF(18, 33));
    p.drawLine(QPointF(3, 18), QPointF(33, 18));
    // At 7.5 pixels from the centre the 15 pixel ball is about 13 wide on each side, so lines from
    // x 6 to 30 end just inside its outline.
    p.drawLine(QPointF(6, 10.5), QPointF(30, 10.5));
    p.drawLine(QPointF(6, 25.5), QPointF(30, 25.5));
    return image;
}

// The product box of the classic update dialog.
QImage productBox()
{
    QImage image = canvas(144, 170);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Side face, then front face.
    QPainterPath side;
    // The side shares the edge x 112, y 22 to 162, with the front rectangle, so the two faces have
    // to be changed together.
    side.moveTo(112, 22);
    side.lineTo(132, 10);
    side.lineTo(132, 150);
    side.lineTo(112, 162);
    side.closeSubpath();
    p.fillPath(side, QColor(0x1d, 0x2e, 0x45));
    const QRectF front(14, 22, 98, 140);
    QLinearGradient fill(front.topLeft(), front.bottomRight());
    fill.setColorAt(0, QColor(0x4c, 0x9b, 0xea));
    fill.setColorAt(1, QColor(0x35, 0x5d, 0x8c));
    p.fillRect(front, fill);
    // A photo on the box.
    p.fillRect(QRectF(26, 44, 74, 56), Qt::white);
    p.fillRect(QRectF(30, 48, 66, 48), QColor(0x9c, 0xc8, 0xf0));
    QPainterPath hills;
    // The hills stay within the photo's 30 to 96 range and stand on its lower edge at y 96, so no
    // clipping is needed.
    hills.moveTo(30, 96);
    hills.lineTo(52, 70);
    hills.lineTo(66, 84);
    hills.lineTo(78, 74);
    hills.lineTo(96, 96);
    hills.closeSubpath();
    p.fillPath(hills, QColor(0x3f, 0xa6, 0x6b));
    p.setBrush(Gold);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(82, 58), 5, 5);
    p.fillRect(QRectF(26, 118, 74, 6), QColor(255, 255, 255, 200));
    p.fillRect(QRectF(26, 130, 50, 4), QColor(255, 255, 255, 140));
    return image;
}

// An arrow out of a cloud: the "Read more..." button's icon.
QImage webUpload()
{
    QImage image = canvas(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Three overlapping discs and a rectangle merge into one cloud because the white is opaque.
    // All four end at y 19, which gives it a flat base.
    p.drawEllipse(QPointF(8, 14), 5, 5);
    p.drawEllipse(QPointF(14, 11), 6, 6);
    p.drawEllipse(QPointF(18, 15), 4, 4);
    p.drawRect(QRectF(8, 14, 10, 5));
    p.setPen(QPen(Accent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The three strokes meet at (13, 10), the arrow's tip.
    p.drawLine(QPointF(13, 19), QPointF(13, 10));
    p.drawLine(QPointF(10, 13), QPointF(13, 10));
    p.drawLine(QPointF(16, 13), QPointF(13, 10));
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Without an argument the current folder is taken as the source tree. The names passed below
    // are relative to src/resources.
    const QString root = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".")).filePath("src/resources");
    bool ok = save(root, "feedback/Top.png", topBand());
    // save stands before ok in the condition so that it still runs after an earlier failure. With
    // the order reversed, one failed picture would skip the rest.
    ok = save(root, "feedback/add-review.png", roundIcon(false)) && ok;
    ok = save(root, "feedback/new-function.png", roundIcon(true)) && ok;
    ok = save(root, "SocialPoll/starOn.png", starImage(true)) && ok;
    ok = save(root, "SocialPoll/starOff.png", starImage(false)) && ok;
    ok = save(root, "SocialPoll/spBg.png", pollBackground()) && ok;
    ok = save(root, "styles/dark/socBg.png", socialBackground()) && ok;
    ok = save(root, "updateWidget2/CloseBtnNormal.png", closeCross(false)) && ok;
    ok = save(root, "updateWidget2/CloseBtnHover.png", closeCross(true)) && ok;
    ok = save(root, "updateWidget/globe.png", globe()) && ok;
    ok = save(root, "locale/update.png", productBox()) && ok;
    ok = save(root, "icons/309-web_upload.png", webUpload()) && ok;
    // This picture is the bare canvas: 4 x 4 fully transparent pixels.
    ok = save(root, "styles/dark/opacity.png", canvas(4, 4)) && ok;
    return ok ? 0 : 1;
}
