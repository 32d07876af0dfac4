// Writes the onboarding hints' data: the animated demonstrations (through FreeImage's
// multi-page GIF writer), the tour's sample landscape and the pictures of the tour,
// the first-run offer and the hint popups.
// Usage: make_onboarding_images <source root>
#include "procedural.h"

#include <FreeImage.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Set by main before the writers run; the relative paths they use are resolved against it.
QString g_root;

// mkpath also succeeds when the folder is already there. Callers don't test the result, since a
// missing folder makes the following write fail.
bool ensureFolder(const QString &file) { return QDir().mkpath(QFileInfo(file).absolutePath()); }

// ---- animated GIF through FreeImage ----

void setLongTag(FIBITMAP *dib, const char *key, long value)
{
    FITAG *tag = FreeImage_CreateTag();
    FreeImage_SetTagKey(tag, key);
    FreeImage_SetTagType(tag, FIDT_LONG);
    FreeImage_SetTagCount(tag, 1);
    // FIDT_LONG is a 32-bit type, so one value is 4 bytes. A C++ long can be 8 bytes, which is why
    // the value is first copied into an int32_t.
    FreeImage_SetTagLength(tag, 4);
    const int32_t v = int32_t(value);
    FreeImage_SetTagValue(tag, &v);
    FreeImage_SetMetadata(FIMD_ANIMATION, dib, key, tag);
    // The bitmap keeps its own copy of the tag, so this one must be freed here.
    FreeImage_DeleteTag(tag);
}

// Turns each frame into a palette page and appends it to a new GIF. It returns false when the file
// can't be opened, a frame can't be quantized or the closing write fails. The frame time is in
// milliseconds, and colours is the palette size, at most 256.
bool writeGif(const QString &relative, const std::vector<QImage> &frames, int frameMs, int colours)
{
    const QString path = QDir(g_root).filePath(relative);
    ensureFolder(path);
    QFile::remove(path);
    const QByteArray name = QFile::encodeName(path);
    // The flags ask for a new, writable file whose pages are cached in memory until it is closed.
    FIMULTIBITMAP *gif = FreeImage_OpenMultiBitmap(FIF_GIF, name.constData(), TRUE, FALSE, TRUE);
    if (!gif)
        return false;
    for (size_t i = 0; i < frames.size(); ++i) {
        // FreeImage keeps 24-bit pixels as B, G, R bytes.
        QImage bgr = frames[i].convertToFormat(QImage::Format_RGB888).rgbSwapped();
        // The real row stride must be passed because QImage pads rows to 4 bytes: a 267-pixel row
        // has 801 bytes of colour but takes 804. The last TRUE says that the first row is the top
        // one; FreeImage itself stores bitmaps bottom up. The pixels are copied, so bgr may go
        // away afterwards.
        FIBITMAP *rgb = FreeImage_ConvertFromRawBits(bgr.bits(), bgr.width(), bgr.height(), int(bgr.bytesPerLine()),
                                                     24, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE);
        // GIF pages need a palette. The result is a new bitmap, so the 24-bit one is freed at
        // once, whether or not quantizing worked.
        FIBITMAP *indexed = FreeImage_ColorQuantizeEx(rgb, FIQ_WUQUANT, colours, 0, nullptr);
        FreeImage_Unload(rgb);
        if (!indexed) {
            FreeImage_CloseMultiBitmap(gif);
            return false;
        }
        // GIF stores delays in hundredths of a second, so multiples of 10 ms survive exactly: 250
        // becomes 25.
        setLongTag(indexed, "FrameTime", frameMs);
        // The loop count belongs to the whole animation and is taken from the first page; 0
        // repeats it forever.
        if (i == 0)
            setLongTag(indexed, "Loop", 0);
        // The multi-page bitmap keeps its own copy of the page, so the frame's bitmap is freed
        // right after.
        FreeImage_AppendPage(gif, indexed);
        FreeImage_Unload(indexed);
    }
    // Closing is what writes the file, so its result decides whether the GIF exists.
    return FreeImage_CloseMultiBitmap(gif) == TRUE;
}

// ---- scenes ----

QColor mix(const QColor &a, const QColor &b, double t)
{
    // The result is opaque whatever the alpha of a and b. t has to stay within 0..1, or fromRgbF
    // may receive a channel out of range.
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

// A landscape: sky, sun, two ranges of hills, a lake and a tree line.
QImage landscape(QSize size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width(), h = size.height();
    // Integer arithmetic: a height of 170 gives row 93, a height of 640 row 352.
    const int horizon = h * 55 / 100;
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            QColor c;
            const float n = fbm(float(x), float(y), float(w) / 6.f, 4, seed);
            // The fixed y of 0 makes the ridge height depend on x alone. With fbm between 0 and 1
            // and a height of 640, this ridge lies between rows 211 and 288 and the nearer one
            // between 288 and 339, so the far hills stay visible above the near ones. Each noise
            // call adds its own offset to the seed to keep the patterns apart.
            const float far = float(horizon) - float(h) * (0.10f + 0.12f * fbm(float(x), 0.f, float(w) / 4.f, 3, seed + 5));
            const float near = float(horizon) - float(h) * (0.02f + 0.08f * fbm(float(x), 0.f, float(w) / 3.f, 3, seed + 9));
            if (y < far) {
                // Runs from 0 at the top edge to 1 at the ridge. Being in this branch means far is
                // above 0, so the division is defined.
                const double t = double(y) / far;
                c = mix(QColor(70, 130, 200), QColor(250, 205, 160), t);
                // Only noise above 0.55 becomes cloud: 0.65 leaves 0.1, which the next line turns
                // into 30 per cent white. Scaling y by 2.5 makes the noise change faster
                // downwards, so clouds come out wide and flat.
                const double clouds = std::max(0.0, double(fbm(float(x), float(y) * 2.5f, float(w) / 5.f, 4, seed + 2)) - 0.55);
                c = mix(c, Qt::white, std::min(1.0, clouds * 3.0));
            } else if (y < near) {
                c = mix(QColor(95, 110, 140), QColor(120, 130, 150), n);
            } else if (y < horizon) {
                c = mix(QColor(45, 95, 50), QColor(80, 125, 60), n);
            } else {
                const float t = float(y - horizon) / float(h - horizon);
                c = mix(QColor(60, 110, 160), QColor(30, 60, 90), t);
                // Glints appear where the noise exceeds 0.8, and a noise of 1 mixes in half of the
                // light colour. The factor 6 on y squeezes them into horizontal streaks.
                c = mix(c, QColor(230, 220, 200), std::max(0.f, noise(float(x), float(y) * 6.f, float(w) / 8.f, seed + 7) - 0.8f) * 2.5);
            }
            row[x] = c.rgb();
        }
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient sun(QPointF(w * 0.72, h * 0.22), h * 0.12);
    sun.setColorAt(0, QColor(255, 250, 220, 255));
    sun.setColorAt(0.4, QColor(255, 235, 170, 200));
    sun.setColorAt(1, QColor(255, 220, 150, 0));
    // Filling the whole picture is fine because the gradient's last stop is transparent and
    // continues beyond its radius.
    p.fillRect(image.rect(), sun);
    // The number of trees follows the width: 21 for 300 pixels, 68 for 960. The second argument of
    // hash, 1 to 3, separates position, height and colour of the same tree.
    for (int i = 0; i < w / 14; ++i) {
        const double x = hash(i, 1, seed) * w;
        const double th = h * (0.05 + 0.06 * hash(i, 2, seed));
        const QColor green = mix(QColor(20, 60, 30), QColor(40, 90, 40), hash(i, 3, seed));
        QPainterPath tree;
        tree.moveTo(x, horizon - th);
        // The foot lies one pixel below the horizon, so the tree overlaps the edge of the lake.
        // Its width is 0.6 of its height.
        tree.lineTo(x - th * 0.3, horizon + 1);
        tree.lineTo(x + th * 0.3, horizon + 1);
        tree.closeSubpath();
        p.fillPath(tree, green);
    }
    return image;
}

QImage greyscale(const QImage &image)
{
    // RGB32 guarantees the 4-byte pixels that the QRgb cast below needs. Writing through scanLine
    // detaches the copy, so the caller's image keeps its colours.
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int g = qGray(row[x]);
            row[x] = qRgb(g, g, g);
        }
    }
    return out;
}

// Sideways distances are fractions of the height, so a wide picture doesn't stretch the person. At
// 300 x 170 the shoulders reach 34 pixels to each side of the middle, from 116 to 184.
QPainterPath figure(QSizeF size)
{
    const double w = size.width(), h = size.height();
    QPainterPath body;
    body.addEllipse(QPointF(w * 0.5, h * 0.38), h * 0.09, h * 0.1);
    QPainterPath torso;
    torso.moveTo(w * 0.5 - h * 0.2, h);
    torso.cubicTo(w * 0.5 - h * 0.2, h * 0.6, w * 0.5 - h * 0.1, h * 0.5, w * 0.5, h * 0.5);
    torso.cubicTo(w * 0.5 + h * 0.1, h * 0.5, w * 0.5 + h * 0.2, h * 0.6, w * 0.5 + h * 0.2, h);
    torso.closeSubpath();
    return body.united(torso);
}

// The background-replacement demonstration: a person before a wall, object strokes,
// background strokes, then a new background behind the person.
std::vector<QImage> fgExtractFrames()
{
    // Both backgrounds and the figure are made for this one size, so they can be exchanged without
    // scaling. The stroke coordinates below are fixed pixels and depend on it too.
    const QSize size(300, 170);
    const QImage beach = landscape(size, 41);
    QImage wall(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // Odd courses are shifted by 20, half a brick. In course 1, x = 30 gives (30 + 20) /
            // 40 = brick 1, while in course 0 it is brick 0. Hashing brick and course gives all
            // pixels of one brick the same shade.
            const int brick = ((y / 17) % 2 ? x + 20 : x) / 40;
            const bool mortar = y % 17 == 0 || (((y / 17) % 2 ? x + 20 : x) % 40) == 0;
            const QColor c = mortar ? QColor(200, 195, 185) : mix(QColor(150, 80, 60), QColor(175, 100, 75), hash(brick, y / 17, 3));
            wall.setPixel(x, y, c.rgb());
        }
    const QPainterPath person = figure(size);
    std::vector<QImage> frames;
    const int strokeFrames = 6;
    for (int i = 0; i < 20; ++i) {
        // True from frame 13: frames 0 to 12 show the wall and the strokes, the last seven the new
        // background.
        const bool replaced = i >= 2 * strokeFrames + 1;
        // QImage shares its pixels until written to, so painting on the frame leaves wall and
        // beach unchanged for later frames.
        QImage frame = replaced ? beach : wall;
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(person, QColor(60, 70, 110));
        if (!replaced) {
            // The strokes follow one another: the object stroke is complete at frame 5, the
            // background strokes start at frame 6 and are complete at frame 11. Frame 12 holds the
            // finished picture once more.
            const double objectT = std::min(1.0, double(i + 1) / strokeFrames);
            const double backT = std::clamp(double(i + 1 - strokeFrames) / strokeFrames, 0.0, 1.0);
            QPainterPath objectStroke;
            objectStroke.moveTo(150, 160);
            objectStroke.lineTo(150, 160 - 110 * objectT);
            p.setPen(QPen(QColor(60, 200, 80), 6, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(objectStroke);
            // Without this test the round caps could show as red dots before the strokes begin.
            if (backT > 0) {
                p.setPen(QPen(QColor(230, 60, 60), 6, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(40, 30), QPointF(40 + 60 * backT, 30 + 100 * backT));
                p.drawLine(QPointF(260, 30), QPointF(260 - 50 * backT, 30 + 110 * backT));
            }
        }
        frames.push_back(frame);
    }
    return frames;
}

// The colourise demonstration: a grey photograph coloured from left to right.
std::vector<QImage> colorizeFrames()
{
    const QSize size(267, 152);
    const QImage colour = landscape(size, 17);
    const QImage grey = greyscale(colour);
    std::vector<QImage> frames;
    for (int i = 0; i < 14; ++i) {
        QImage frame = grey;
        // The edge is 0 in frames 0 to 2, 29 in frame 3, and the full 267 from frame 11 on. The
        // clamp thus holds the grey picture at the start and the coloured one at the end.
        const int edge = std::clamp((i - 2) * size.width() / 9, 0, size.width());
        QPainter p(&frame);
        // Source and target rectangles are the same, so the coloured part lies exactly over its
        // grey counterpart.
        p.drawImage(QRect(0, 0, edge, size.height()), colour, QRect(0, 0, edge, size.height()));
        // The dividing line is drawn only while the edge is moving, not on the fully grey or fully
        // coloured frames.
        if (edge > 0 && edge < size.width()) {
            p.setPen(QPen(QColor(255, 255, 255, 200), 2));
            p.drawLine(edge, 0, edge, size.height());
        }
        frames.push_back(frame);
    }
    return frames;
}

// One round takes 20 * 200 ms = 4 s for the first and 14 * 250 ms = 3.5 s for the second. The
// second isn't attempted if the first fails.
bool writeAnimations()
{
    return writeGif(QStringLiteral("data/tutorials/fgExtractStartup.gif"), fgExtractFrames(), 200, 64)
           && writeGif(QStringLiteral("data/media/mediaColorize.gif"), colorizeFrames(), 250, 64);
}

bool writeSample()
{
    const QString path = QDir(g_root).filePath(QStringLiteral("data/tutorials/sample.jpg"));
    ensureFolder(path);
    // The explicit format decides the encoding, and 85 is the JPEG quality on Qt's scale of 0 to
    // 100.
    return landscape(QSize(960, 640), 23).save(path, "JPEG", 85);
}


// ---- pictures ----

bool savePng(const QString &relative, const QImage &image)
{
    const QString path = QDir(g_root).filePath(relative);
    ensureFolder(path);
    return image.save(path, "PNG");
}

// A new QImage has undefined pixels, so it must be cleared before shapes with soft edges are
// painted on it.
QImage canvas(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A curved arrow from one point to another with its head at the end.
QImage arrow(QSize size, QPointF from, QPointF control, QPointF to)
{
    QImage image = canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path(from);
    path.quadTo(control, to);
    const QColor colour(250, 250, 250);
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    // A quadratic curve arrives at its end along the line from the control point, so this is the
    // direction of the head. The control point must differ from the end, or the angle has no
    // meaning.
    const QPointF direction = to - control;
    const double angle = std::atan2(direction.y(), direction.x());
    const double head = 11, spread = 0.5;
    QPainterPath tip(to);
    // The head is a triangle with its tip at the end point. Both sides are 11 pixels long and
    // turned 0.5 radians, about 29 degrees, away from the curve.
    tip.lineTo(to - head * QPointF(std::cos(angle - spread), std::sin(angle - spread)));
    tip.lineTo(to - head * QPointF(std::cos(angle + spread), std::sin(angle + spread)));
    tip.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(tip);
    return image;
}

// A fill with alpha 0 means no plate, only text on a transparent ground; radius then has no
// effect.
QImage textPicture(QSize size, const QString &text, int pixels, const QColor &colour, const QColor &fill,
                   bool bold = false, int radius = 0)
{
    QImage image = canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (fill.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels keeps the text in its fixed picture whatever the screen resolution. If the
    // family isn't installed, Qt substitutes another and the widths change.
    font.setPixelSize(pixels);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

QImage framePicture(QSize size, const QColor &fill, const QColor &border, int radius)
{
    QImage image = canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    // The pen is centred on the outline, so the inset of half a pixel keeps the 1-pixel border
    // inside: in a 24-pixel picture it covers 0 to 1 and 23 to 24.
    p.drawRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    return image;
}

QImage chevron(bool left)
{
    QImage image = canvas(QSize(12, 12));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(250, 250, 250), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The two shapes mirror each other in the 12-pixel square, each x becoming 12 - x, so both
    // buttons look alike.
    if (left)
        p.drawPolyline(QPolygonF({QPointF(8, 2), QPointF(4, 6), QPointF(8, 10)}));
    else
        p.drawPolyline(QPolygonF({QPointF(4, 2), QPointF(8, 6), QPointF(4, 10)}));
    return image;
}

QImage videoIcon()
{
    QImage image = canvas(QSize(24, 24));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.drawRoundedRect(QRectF(2, 4, 20, 14), 2, 2);
    p.drawLine(QPointF(8, 21), QPointF(16, 21));
    // The outline pen is switched off so that the play triangle keeps its exact size.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(10, 8), QPointF(15.5, 11), QPointF(10, 14)}));
    return image;
}

QImage tutorialIcon()
{
    QImage image = canvas(QSize(64, 64));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(14, 120, 202));
    p.drawEllipse(QRectF(2, 2, 60, 60));
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(18, 33), QPointF(28, 43), QPointF(46, 22)}));
    return image;
}

QImage splash()
{
    const QSize size(1015, 581);
    // No alpha channel and no clearing are needed, as the gradient covers every pixel.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(22, 28, 40));
    sky.setColorAt(1, QColor(30, 32, 36));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    // A few framed photographs fanned out behind the text.
    const QImage photo = landscape(QSize(240, 160), 31);
    const double angles[] = {-12, 6, 16};
    const QPointF centres[] = {QPointF(170, 330), QPointF(850, 300), QPointF(800, 470)};
    for (int i = 0; i < 3; ++i) {
        // Translation and rotation accumulate in the painter. Without save and restore, the second
        // photograph would be placed and turned relative to the first.
        p.save();
        p.translate(centres[i]);
        p.rotate(angles[i]);
        p.setOpacity(0.35);
        // The plate is 256 x 176 and the photograph 240 x 160, both centred on the translated
        // origin, which leaves an 8-pixel border all round.
        p.fillRect(QRectF(-128, -88, 256, 176), QColor(235, 235, 235));
        p.drawImage(QPointF(-120, -80), photo);
        p.restore();
    }
    return image;
}

bool writePictures()
{
    const QString res = QStringLiteral("src/resources/tutorial/");
    struct Arrow {
        QSize size;
        QPointF from, control, to;
    };
    // The position in this table sets the file name: entry 0 becomes 1.png and entry 7 becomes
    // 8.png, so reordering the rows changes which picture a number shows.
    const Arrow arrows[8] = {
        {{72, 72}, {62, 66}, {60, 20}, {12, 8}},   // up to the tabs
        {{81, 72}, {8, 8}, {40, 10}, {74, 64}},    // down right to the exposure slider
        {{100, 72}, {8, 10}, {60, 8}, {92, 62}},   // right to the tools
        {{100, 72}, {8, 10}, {60, 8}, {92, 62}},
        {{41, 58}, {8, 52}, {8, 20}, {34, 6}},     // up to the search line or a tab
        {{64, 58}, {56, 6}, {56, 40}, {10, 52}},   // down to the view controls
        {{64, 58}, {56, 6}, {56, 40}, {10, 52}},
        {{64, 58}, {56, 6}, {56, 40}, {10, 52}},
    };
    bool ok = true;
    for (int i = 0; i < 8; ++i)
        ok = ok && savePng(res + QStringLiteral("tutorialArrows/%1.png").arg(i + 1),
                           arrow(arrows[i].size, arrows[i].from, arrows[i].control, arrows[i].to));
    ok = ok && savePng(res + QStringLiteral("icons/tutorialIcon.png"), tutorialIcon())
         && savePng(res + QStringLiteral("icons/back.png"), chevron(true))
         && savePng(res + QStringLiteral("icons/next.png"), chevron(false))
         && savePng(res + QStringLiteral("icons/ic_ondemand_video_white_24dp.png"), videoIcon())
         && savePng(res + QStringLiteral("styles/tutorialPanelBg.png"),
                    framePicture(QSize(24, 24), QColor(38, 40, 45, 245), QColor(15, 90, 148), 6))
         && savePng(res + QStringLiteral("styles/tutorialButtonNormal.png"),
                    framePicture(QSize(24, 24), QColor(14, 120, 202), QColor(10, 95, 165), 4))
         && savePng(res + QStringLiteral("styles/tutorialButtonHover.png"),
                    framePicture(QSize(24, 24), QColor(40, 145, 225), QColor(14, 120, 202), 4));
    const QColor blue(14, 120, 202), hover(40, 145, 225), grey(139, 142, 151), light(228, 228, 228);
    // The normal and hover versions of a button have the same size and text and differ only in
    // colour, so exchanging them moves nothing.
    ok = ok && savePng(res + QStringLiteral("locale/tutorialSplash.png"), splash())
         && savePng(res + QStringLiteral("locale/tutorialStartupLabel.png"),
                    textPicture(QSize(566, 30), QStringLiteral("Welcome to Tessaly"), 24, light, Qt::transparent, true))
         && savePng(res + QStringLiteral("locale/beginTutorialNormalBtn.png"),
                    textPicture(QSize(204, 54), QStringLiteral("Begin tutorial"), 17, Qt::white, blue, true, 6))
         && savePng(res + QStringLiteral("locale/beginTutorialHoverBtn.png"),
                    textPicture(QSize(204, 54), QStringLiteral("Begin tutorial"), 17, Qt::white, hover, true, 6))
         && savePng(res + QStringLiteral("locale/skipTutorialNormal.png"),
                    textPicture(QSize(132, 14), QStringLiteral("Skip tutorial"), 12, grey, Qt::transparent))
         && savePng(res + QStringLiteral("locale/skipTutorialHover.png"),
                    textPicture(QSize(132, 14), QStringLiteral("Skip tutorial"), 12, light, Qt::transparent));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the application object is created, which picks the platform then. The
    // offscreen platform needs no display, and the application object is still required for
    // drawing text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_onboarding_images <source root>\n");
        return 2;
    }
    // The GIF writer needs the library's plugins, so this comes before writeAnimations, and the
    // matching release comes after the last FreeImage call, on failure too.
    FreeImage_Initialise(FALSE);
    g_root = QString::fromLocal8Bit(argv[1]);
    // The groups run in this order and stop at the first failure, which leads to exit code 1; a
    // missing argument gives 2.
    const bool ok = writeAnimations() && writeSample() && writePictures();
    FreeImage_DeInitialise();
    if (!ok) {
        std::fprintf(stderr, "make_onboarding_images: writing failed\n");
        return 1;
    }
    return 0;
}
