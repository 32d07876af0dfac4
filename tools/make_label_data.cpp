// Writes the text tool's shipped data from the editor's own records, so the keys
// stay in step with the code: the text styles data/labelStyles/N.json (through
// LabelPreset::toJson plus the preview background keys, installed font families
// only), about thirty drawn stickers data/stickers/<category>/*.png with
// transparency, and the panel's small icons under src/resources/icons/16/.
// Run by hand after a change; the output is committed:
//
//   cmake --build build --target make_label_data && QT_QPA_PLATFORM=offscreen build/bin/make_label_data .
#include "presets/records/labelpreset.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

// One text style. The rows below are filled by position, so a field added or moved here must be
// added or moved in each row too. The fields up to shadowShift go into a LabelPreset; background
// and bgType go directly into the JSON.
struct Style {
    const char *font;
    rgb8 color;
    int outline;
    rgb8 outlineColor;
    int shadowOpacity;
    int shadowSoftness;
    rgb8 shadowColor;
    float shadowAngle;
    int shadowShift;
    rgb8 background;
    const char *bgType;
};

// The position of a row is its file number: the first becomes 1.json. Inserting a row in the
// middle renumbers the styles after it, while appending leaves the existing files in place.
const Style Styles[] = {
    {"Liberation Sans", {255, 255, 255}, 0, {0, 0, 0}, 75, 30, {0, 0, 0}, 135, 10, {40, 90, 160}, "Blur"},
    {"Liberation Serif", {250, 220, 120}, 0, {0, 0, 0}, 60, 20, {60, 30, 0}, 135, 8, {90, 50, 20}, "Solid"},
    {"Roboto", {255, 255, 255}, 35, {200, 30, 60}, 0, 30, {0, 0, 0}, 135, 10, {200, 200, 200}, "Blur"},
    {"Roboto Condensed", {20, 20, 20}, 35, {255, 255, 255}, 0, 30, {0, 0, 0}, 135, 10, {61, 63, 69}, "Disable"},
    {"DejaVu Sans", {120, 230, 255}, 0, {0, 0, 0}, 80, 60, {0, 80, 160}, 90, 0, {20, 30, 60}, "Solid"},
    {"DejaVu Serif", {255, 240, 200}, 20, {90, 40, 10}, 50, 30, {0, 0, 0}, 135, 12, {160, 120, 70}, "Blur"},
    {"Liberation Mono", {80, 255, 120}, 0, {0, 0, 0}, 70, 40, {0, 60, 0}, 180, 6, {10, 30, 10}, "Solid"},
    {"Roboto", {255, 210, 0}, 45, {40, 20, 0}, 65, 20, {0, 0, 0}, 135, 14, {220, 120, 20}, "Blur"},
    {"Liberation Sans", {255, 80, 80}, 0, {0, 0, 0}, 90, 10, {60, 0, 0}, 45, 10, {240, 240, 240}, "Solid"},
    {"Liberation Serif", {255, 255, 255}, 30, {0, 0, 0}, 0, 30, {0, 0, 0}, 135, 10, {120, 120, 120}, "Blur"},
    {"DejaVu Sans Mono", {200, 160, 255}, 0, {0, 0, 0}, 75, 80, {80, 0, 160}, 135, 0, {40, 10, 70}, "Solid"},
    {"Roboto Condensed", {255, 255, 255}, 25, {0, 90, 200}, 55, 30, {0, 0, 0}, 120, 10, {30, 120, 220}, "Blur"},
    {"DejaVu Serif", {30, 30, 30}, 0, {0, 0, 0}, 50, 40, {255, 255, 255}, 135, 6, {230, 220, 200}, "Solid"},
    {"Liberation Sans", {255, 170, 200}, 40, {120, 0, 60}, 40, 20, {0, 0, 0}, 135, 8, {250, 200, 220}, "Blur"},
    {"Roboto", {240, 240, 240}, 0, {0, 0, 0}, 100, 100, {255, 200, 0}, 0, 0, {50, 50, 50}, "Disable"},
};

// QSaveFile writes to a temporary file and replaces the target on commit, so a failed run leaves
// the old file whole. A failed write is remembered and makes commit return false, which is why the
// result of write needs no check here.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

// QImage::save does not create folders, so the parent is made first. The sticker categories and
// the icon folder come into being this way.
bool savePng(const QImage &image, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path, "PNG");
}

// Copies each row into a LabelPreset, lets it write its own keys and then adds the preview keys.
// The font names written depend on the machine, as they are checked against its installed
// families. A style that fails is reported and the loop goes on.
void writeStyles(const QString &root)
{
    const QString folder = root + QStringLiteral("/data/labelStyles/");
    QDir().mkpath(folder);
    const QStringList families = QFontDatabase().families();
    int n = 0;
    for (const Style &s : Styles) {
        LabelPreset label;
        // Only installed families: the first of the fallbacks that exists.
        QString font = QLatin1String(s.font);
        // With Roboto missing, the style gets DejaVu Sans; if that is missing too, the first
        // family in the list. With no fonts at all, value(0) yields an empty name instead of
        // failing.
        if (!families.contains(font))
            font = families.contains(QStringLiteral("DejaVu Sans")) ? QStringLiteral("DejaVu Sans") : families.value(0);
        label.font = font;
        label.color = s.color;
        label.outline = s.outline;
        label.outlineColor = s.outlineColor;
        label.shadowOpacity = s.shadowOpacity;
        label.shadowSoftness = s.shadowSoftness;
        label.shadowColor = s.shadowColor;
        label.shadowAngle = s.shadowAngle;
        label.shadowShift = s.shadowShift;
        QJsonObject obj;
        LabelPreset::toJson(obj, label);
        // Added after toJson, so these values win should a key already be present. The casts store
        // the channels as plain JSON numbers.
        obj.insert(QStringLiteral("bgColor.r"), int(s.background.r));
        obj.insert(QStringLiteral("bgColor.g"), int(s.background.g));
        obj.insert(QStringLiteral("bgColor.b"), int(s.background.b));
        obj.insert(QStringLiteral("bgType"), QLatin1String(s.bgType));
        // n is raised before the name is built, so numbering starts at 1 and the message names the
        // file that failed.
        if (!writeFile(folder + QString::number(++n) + QStringLiteral(".json"), QJsonDocument(obj).toJson()))
            std::fprintf(stderr, "cannot write style %d\n", n);
    }
}

using Draw = std::function<void(QPainter &, int)>;

// Places 2 * points corners around c, alternating between the outer and inner radius, 180 / points
// degrees apart. With 5 points the step is 36 degrees. As y grows downwards, the default turn of
// -90 puts the first tip at the top. Equal radii give a regular polygon with twice as many corners
// as points.
QPainterPath star(QPointF c, double outer, double inner, int points, double turn = -90)
{
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = qDegreesToRadians(turn + i * 180.0 / points);
        const QPointF p = c + QPointF(r * std::cos(a), r * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

// Two mirrored curves: from the bottom tip up the left side to the notch, then down the right
// side. The second uses the control points in reverse order with x negated; change both together
// or the heart becomes lopsided.
QPainterPath heart(QPointF c, double r)
{
    QPainterPath path;
    path.moveTo(c + QPointF(0, r * 0.9));
    path.cubicTo(c + QPointF(-r * 1.4, -r * 0.1), c + QPointF(-r * 0.6, -r * 1.2), c + QPointF(0, -r * 0.45));
    path.cubicTo(c + QPointF(r * 0.6, -r * 1.2), c + QPointF(r * 1.4, -r * 0.1), c + QPointF(0, r * 0.9));
    return path;
}

// Each category has one drawing function, called with i from 0 to 4 to vary colour and shape. The
// functions hold the local palette by reference, so they must not outlive this call.
void writeStickers(const QString &root)
{
    const QString folder = root + QStringLiteral("/data/stickers/");
    const int size = 256;
    const QColor palette[] = {QColor(255, 80, 80),  QColor(255, 170, 0), QColor(250, 220, 40), QColor(90, 200, 90),
                              QColor(60, 160, 240), QColor(150, 90, 230), QColor(240, 100, 180), QColor(255, 255, 255),
                              QColor(40, 40, 40),   QColor(0, 200, 200)};
    const struct {
        const char *category;
        Draw draw;
    } kinds[] = {
        {"Stars", [&](QPainter &p, int i) {
             p.setBrush(palette[i % 10]);
             p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             // The five stars have 5, 6, 7, 5 and 6 points, with the inner radius growing from 40
             // to 56. The top tip is at y 22, which leaves room for half of the 8 pixel outline.
             p.drawPath(star(QPointF(128, 132), 110, 40 + i * 4, 5 + i % 3));
         }},
        {"Hearts", [&](QPainter &p, int i) {
             // The offset starts this category at another colour than the stars. The modulo
             // matters at i = 4, where 10 wraps to 0.
             p.setBrush(palette[(i + 6) % 10]);
             p.setPen(QPen(QColor(90, 0, 30), 6));
             p.drawPath(heart(QPointF(128, 138), 90 + i * 3));
             p.setBrush(QColor(255, 255, 255, 140));
             p.setPen(Qt::NoPen);
             p.drawEllipse(QPointF(90, 95), 16, 10);
         }},
        {"Bubbles", [&](QPainter &p, int i) {
             QPainterPath bubble;
             bubble.addRoundedRect(QRectF(18, 30, 220, 150), 40, 40);
             QPainterPath tail;
             // The tail's upper corners, at y 170 and 175, lie inside the bubble, whose lower edge
             // is at 180. Without that overlap the two would not join into one shape.
             tail.moveTo(70 + i * 10, 170);
             tail.lineTo(50 + i * 6, 235);
             tail.lineTo(120 + i * 8, 175);
             tail.closeSubpath();
             p.setBrush(i % 2 ? QColor(255, 255, 255) : palette[(i + 2) % 10].lighter(140));
             p.setPen(QPen(QColor(30, 30, 30), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             // Uniting the paths first gives a single outline; drawn separately, their strokes
             // would cross where the tail meets the bubble.
             p.drawPath(bubble.united(tail));
         }},
        {"Retro", [&](QPainter &p, int i) {
             const QColor c = palette[(i + 1) % 10];
             // Radii go 120, 94, 68, 42. The largest must come first, because each later disc
             // covers the middle of the one before and leaves a ring.
             for (int ring = 0; ring < 4; ++ring) {
                 p.setBrush(ring % 2 ? QColor(250, 240, 220) : c);
                 p.setPen(Qt::NoPen);
                 p.drawEllipse(QPointF(128, 128), 120 - ring * 26, 120 - ring * 26);
             }
             p.setBrush(QColor(40, 30, 20));
             p.drawPath(star(QPointF(128, 128), 22, 9, 4 + i % 4, 0));
         }},
        {"Shapes", [&](QPainter &p, int i) {
             p.setPen(QPen(palette[(i + 4) % 10].darker(160), 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.setBrush(palette[(i + 4) % 10]);
             switch (i % 3) {
             case 0: p.drawEllipse(QRectF(30, 50, 196, 156)); break;
             case 1: p.drawRoundedRect(QRectF(36, 36, 184, 184), 30, 30); break;
             // Equal radii and 3 points make a hexagon here, not a star.
             default: p.drawPath(star(QPointF(128, 128), 110, 110, 3)); break;
             }
         }},
        {"Sparkles", [&](QPainter &p, int i) {
             p.setPen(Qt::NoPen);
             // The colours are three palette steps apart, so the sparkles in one sticker differ:
             // for i = 4 the indexes are 4, 7 and 0. The outer radii shrink 52, 44, 36, and odd
             // stickers sit 10 pixels further right.
             for (int k = 0; k < 3; ++k) {
                 p.setBrush(palette[(i + k * 3) % 10]);
                 const QPointF c(60 + k * 70 + (i % 2) * 10, 80 + (k % 2) * 90);
                 p.drawPath(star(c, 52 - k * 8, 10, 4, 0));
             }
         }},
    };
    for (const auto &kind : kinds)
        for (int i = 0; i < 5; ++i) {
            QImage image(size, size, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            kind.draw(p, i);
            // Ends painting before the image is saved, so the painter no longer holds it. The path
            // is then built like Stars/stars1.png, numbered from 1.
            p.end();
            const QString path = folder + QLatin1String(kind.category) + QLatin1Char('/')
                + QString::fromLatin1(kind.category).toLower() + QString::number(i + 1) + QStringLiteral(".png");
            if (!savePng(image, path))
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        }
}

void writeIcons(const QString &root)
{
    const QString folder = root + QStringLiteral("/src/resources/icons/16/");
    const QColor ink(215, 215, 215);
    // Prepares a clear image with a thin light pen and no fill, runs the drawing and saves it. A
    // drawing may replace the pen, as those below do, without affecting the next icon, since each
    // gets a new painter.
    const auto icon = [&](const char *name, int w, int h, const std::function<void(QPainter &)> &draw) {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        draw(p);
        p.end();
        savePng(image, folder + QLatin1String(name));
    };
    icon("TEXT.png", 32, 28, [&](QPainter &p) {
        // Square caps lengthen a line by half the pen width, so the bar from 4 to 28 covers 2 to
        // 30 and the stem ends at 28, the icon's lower edge.
        p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::SquareCap));
        p.drawLine(QPointF(4, 4), QPointF(28, 4));
        p.drawLine(QPointF(16, 4), QPointF(16, 26));
    });
    icon("DELETE.png", 22, 30, [&](QPainter &p) {
        p.setPen(QPen(ink, 2.5));
        p.drawLine(QPointF(2, 6), QPointF(20, 6));
        p.drawLine(QPointF(8, 2), QPointF(14, 2));
        p.drawRect(QRectF(4, 8, 14, 20));
        p.drawLine(QPointF(9, 12), QPointF(9, 24));
        p.drawLine(QPointF(13, 12), QPointF(13, 24));
    });
    // Line lengths before scaling by 1.8, one row per icon and in the same order as names. Scaled,
    // 14 becomes 25.2 and 8 becomes 14.4.
    const double lengths[3][4] = {{14, 10, 14, 8}, {14, 10, 14, 8}, {14, 10, 14, 8}};
    const char *names[] = {"align4.png", "align5.png", "align6.png"};
    for (int kind = 0; kind < 3; ++kind)
        icon(names[kind], 32, 32, [&](QPainter &p) {
            p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
            for (int line = 0; line < 4; ++line) {
                const double len = lengths[kind][line] * 1.8;
                // Kind 0 starts at 3, kind 1 is centred on 16 and kind 2 ends at 29. A 14.4 line
                // therefore starts at 3, 8.8 or 14.6.
                const double x = kind == 0 ? 3 : kind == 1 ? 16 - len / 2 : 29 - len;
                p.drawLine(QPointF(x, 6 + line * 7), QPointF(x + len, 6 + line * 7));
            }
        });
}

} // namespace

// The application object must exist before writeStyles asks for the font families. Without an
// argument the tool writes below the current folder.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    writeStyles(root);
    writeStickers(root);
    writeIcons(root);
    return 0;
}
