// Draws the background-removal images.
//
//   make_fgextract_images icons <source tree>   the panel's icons and the own-picture tile
//                                                 (run by hand; outputs committed)
//   make_fgextract_images backgrounds <bin dir>  the background catalogue, written beside
//                                                 the programs at build time (data/backgrounds)
//
// Everything comes from seeded noise and simple shapes, so every run writes the same pictures.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "procedural.h"

namespace {

// Blends red, green and blue separately as floats and returns an opaque colour, since alpha is not
// carried over. Red 70 towards red 190 at t 0.5 gives 130.
QColor mix(const QColor &a, const QColor &b, float t)
{
    // Callers add noise to their gradient position, so t can leave 0 to 1. The clamp turns that
    // into a plain end colour and keeps the channels inside the range fromRgbF accepts.
    t = std::clamp(t, 0.0f, 1.0f);
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

// The size shared by shade and the scenes. Horizons and light centres scale with it, but planks,
// bricks and noise are measured in pixels, so a new size changes how many of them fit.
constexpr int Width = 1600;
constexpr int Height = 1067;

// Asks the callback for each pixel and stores red, green, blue in the byte order of Format_RGB888.
// Fetching the row through scanLine keeps this right for widths whose rows get padding.
QImage shade(const std::function<QColor(int, int)> &colour)
{
    QImage image(Width, Height, QImage::Format_RGB888);
    for (int y = 0; y < Height; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < Width; ++x) {
            const QColor c = colour(x, y);
            row[3 * x] = uchar(c.red());
            row[3 * x + 1] = uchar(c.green());
            row[3 * x + 2] = uchar(c.blue());
        }
    }
    return image;
}

// Scaling y by 1.8 before the noise flattens the clouds. Noise up to 0.52 leaves the blue gradient
// clear, 0.72 gives a blend of 0.52, and from about 0.91 the cloud colour is full.
QImage sky()
{
    return shade([](int x, int y) {
        const float t = float(y) / Height;
        QColor c = mix(QColor(70, 130, 210), QColor(190, 220, 245), t);
        const float cloud = std::max(0.0f, fbm(float(x), float(y) * 1.8f, 420, 5, 3) - 0.52f) * 2.6f;
        return mix(c, QColor(250, 250, 252), cloud);
    });
}

// Two gradients meet at 60% of the height with slightly different oranges, which draws the
// horizon. The sun is added last as a glow that falls off with squared distance: a tenth of the
// width or height away, it is still about 0.55 strong.
QImage sunset()
{
    return shade([](int x, int y) {
        const float t = float(y) / Height;
        QColor c = t < 0.6f ? mix(QColor(60, 40, 110), QColor(250, 140, 70), t / 0.6f)
                            : mix(QColor(250, 160, 80), QColor(40, 30, 50), (t - 0.6f) / 0.4f);
        const float dx = (x - Width * 0.6f) / Width, dy = (y - Height * 0.58f) / Height;
        const float sun = std::exp(-(dx * dx + dy * dy) * 60.0f);
        return mix(c, QColor(255, 235, 170), sun);
    });
}

// Darkens from a point slightly above the middle. The factor 1.5 reaches the edge colour at a
// distance of 2/3, so the bottom corners, at about 0.74, are past it and clamp. Grain shifts the
// blend position, so it shows more when the two colours differ more.
QImage studio(const QColor &centre, const QColor &edge)
{
    return shade([=](int x, int y) {
        const float dx = (x - Width * 0.5f) / Width, dy = (y - Height * 0.45f) / Height;
        const float grain = (hash(x, y, 11) - 0.5f) * 0.02f;
        return mix(centre, edge, std::sqrt(dx * dx + dy * dy) * 1.5f + grain);
    });
}

// Paints 90 translucent discs over a dark studio backdrop. The second hash argument separates the
// properties of a disc (radius, x, y, hue, opacity); reusing a number would tie two of them
// together.
QImage bokeh()
{
    QImage image = studio(QColor(40, 50, 70), QColor(10, 12, 20));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 90; ++i) {
        const float r = 20 + 70 * hash(i, 1, 5);
        const QPointF c(Width * hash(i, 2, 5), Height * hash(i, 3, 5));
        QColor colour = QColor::fromHsvF(0.08 + 0.12 * hash(i, 4, 5), 0.6, 1.0, 0.12 + 0.25 * hash(i, 6, 5));
        QRadialGradient g(c, r);
        g.setColorAt(0, colour);
        g.setColorAt(0.85, colour);
        // The stops already set hold their own copies of the colour, so clearing alpha here
        // affects just the outermost stop. The disc stays even to 85% of its radius and then fades
        // out in the same hue.
        colour.setAlphaF(0);
        g.setColorAt(1, colour);
        painter.setBrush(g);
        painter.drawEllipse(c, r, r);
    }
    return image;
}

// Planks are 133 rows high. The plank number goes into the phase, the noise and the brightness, so
// the grain breaks at each seam instead of running through. The noise bends the sine's stripes
// into wavy rings.
QImage wood()
{
    return shade([](int x, int y) {
        const int plank = y / 133;
        const float ring = std::sin((x + 300 * hash(plank, 0, 9)) * 0.02f + fbm(float(x), float(y), 200, 4, plank) * 12);
        QColor c = mix(QColor(120, 78, 45), QColor(170, 118, 70), 0.5f + 0.35f * ring + 0.2f * (hash(plank, 1, 9) - 0.5f));
        // The first three rows of a plank are its dark seam. At height 1067 the ninth plank starts
        // at row 1064 and has three rows, so the picture ends in a seam.
        if (y % 133 < 3)
            c = c.darker(180);
        return c;
    });
}

// Odd rows move by 70, half a brick. Column and mortar test must use the same shift, or the joints
// would miss the colour changes. At x 75, y 70 the row is 1, the shifted x is 145, the column is 1
// and 145 % 140 is 5, so the pixel is mortar.
QImage bricks()
{
    return shade([](int x, int y) {
        const int row = y / 60;
        const int shift = (row % 2) * 70;
        const int col = (x + shift) / 140;
        const bool mortar = y % 60 < 6 || (x + shift) % 140 < 6;
        if (mortar)
            return QColor(200, 195, 185);
        // Columns stay below 31 at this width (the highest is 11), so row * 31 + col gives each
        // brick its own noise seed.
        const float n = fbm(float(x), float(y), 40, 3, row * 31 + col);
        return mix(QColor(140, 60, 45), QColor(185, 95, 70), n + 0.3f * (hash(row, col, 7) - 0.5f));
    });
}

// Sky, sea and sand are tested from top to bottom. The wavy shoreline stays between 0.59 and 0.65,
// below the horizon at 0.45, so the sea's division cannot reach zero. Multiplying y by 4 draws the
// sea noise out into flat streaks.
QImage beach()
{
    return shade([](int x, int y) {
        const float t = float(y) / Height;
        const float shore = 0.62f + 0.03f * std::sin(x * 0.006f);
        if (t < 0.45f)
            return mix(QColor(90, 160, 230), QColor(200, 230, 250), t / 0.45f);
        if (t < shore)
            return mix(QColor(20, 110, 160), QColor(70, 180, 200), (t - 0.45f) / (shore - 0.45f)
                                                                      + 0.15f * (fbm(float(x), float(y) * 4, 80, 3, 2) - 0.5f));
        return mix(QColor(230, 210, 170), QColor(200, 175, 130), fbm(float(x), float(y), 60, 4, 8));
    });
}

// Two sines of different length make the ridge uneven. It stays between 0.46 and 0.64 of the
// height, which keeps both divisors, hill and 1 - hill, above zero.
QImage meadow()
{
    return shade([](int x, int y) {
        const float t = float(y) / Height;
        const float hill = 0.55f + 0.06f * std::sin(x * 0.004f) + 0.03f * std::sin(x * 0.011f + 1);
        if (t < hill)
            return mix(QColor(120, 170, 230), QColor(215, 235, 245), t / hill);
        return mix(QColor(80, 140, 50), QColor(40, 90, 30), (t - hill) / (1 - hill) + 0.3f * (fbm(float(x), float(y), 30, 3, 4) - 0.5f));
    });
}

// Stops at the first picture that cannot be saved; those already written stay. The names become
// the file names, and their two-digit prefixes keep the table's order when the folder is sorted by
// name.
bool writeBackgrounds(const QString &binDir)
{
    const QString folder = binDir + QStringLiteral("/data/backgrounds/Backgrounds/");
    if (!QDir().mkpath(folder))
        return false;
    const struct {
        const char *name;
        std::function<QImage()> make;
    } items[] = {
        {"01 Sky", sky},
        {"02 Sunset", sunset},
        {"03 Studio grey", [] { return studio(QColor(150, 152, 156), QColor(60, 62, 66)); }},
        {"04 Lights", bokeh},
        {"05 Wood", wood},
        {"06 Bricks", bricks},
        {"07 Beach", beach},
        {"08 Meadow", meadow},
    };
    for (const auto &item : items)
        if (!item.make().save(folder + QLatin1String(item.name) + QStringLiteral(".jpg"), "JPEG", 88))
            return false;
    return true;
}

// ---- icons ----

const QColor Ink(235, 237, 240);

// A new QImage has undefined pixels, so the clear fill is needed before antialiased shapes are
// drawn on it.
QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A brush tip with a coloured dab; sign: 0 none, 1 plus, -1 minus, 2 eraser block.
QImage brushIcon(const QColor &dab, int sign)
{
    QImage image = canvas(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (sign == 2) {
        // Moving the origin to the centre first makes the eraser turn about the middle of the
        // icon. Its two parts meet at x = 2 and together span -9 to 9.
        p.translate(12, 12);
        p.rotate(-40);
        p.setBrush(Ink);
        p.drawRoundedRect(QRectF(-9, -5, 11, 10), 2, 2);
        p.setBrush(QColor(230, 120, 140));
        p.drawRoundedRect(QRectF(2, -5, 7, 10), 2, 2);
        return image;
    }
    p.setBrush(dab);
    p.drawEllipse(QPointF(8, 16), 6, 6);
    p.setPen(QPen(Ink, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(21, 3), QPointF(12, 12));
    // Both strokes cross at the dab's centre (8, 16). Minus uses the horizontal one, plus adds the
    // vertical.
    if (sign != 0) {
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 16), QPointF(11, 16));
        if (sign > 0)
            p.drawLine(QPointF(8, 13), QPointF(8, 19));
    }
    return image;
}

// The 4 x 4 checkerboard covers 3 to 21; the frame is drawn after it to cover its edges, and the
// download arrow comes last, on top.
QImage saveIcon()
{
    QImage image = canvas(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            p.fillRect(QRectF(3 + 4.5 * x, 3 + 4.5 * y, 4.5, 4.5), (x + y) % 2 ? QColor(120, 120, 124) : QColor(200, 200, 204));
    p.setPen(QPen(Ink, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 2, 2);
    p.setPen(QPen(QColor(52, 130, 220), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(12, 7), QPointF(12, 16));
    p.drawPolyline(QPolygonF({QPointF(8, 12.5), QPointF(12, 16.5), QPointF(16, 12.5)}));
    return image;
}

// The sign of d mirrors the shape about x = 12: the tip is at 9 for left and at 15 for right.
QImage chevron(bool left)
{
    QImage image = canvas(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const float d = left ? 1 : -1;
    p.drawPolyline(QPolygonF({QPointF(12 + 3 * d, 6), QPointF(12 - 3 * d, 12), QPointF(12 + 3 * d, 18)}));
    return image;
}

QImage ownPictureTile()
{
    QImage image(244, 162, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 162);
    g.setColorAt(0, QColor(72, 76, 84));
    g.setColorAt(1, QColor(48, 50, 56));
    p.fillRect(image.rect(), g);
    p.setPen(QPen(QColor(170, 174, 182), 3));
    p.setBrush(Qt::NoBrush);
    const QRectF frame(82, 26, 80, 56);
    p.drawRoundedRect(frame, 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 174, 182));
    p.drawPolygon(QPolygonF({QPointF(90, 76), QPointF(112, 50), QPointF(128, 68), QPointF(138, 58), QPointF(154, 76)}));
    p.drawEllipse(QPointF(142, 42), 6, 6);
    return image;
}

// Unlike writeBackgrounds, this tries each icon even after a failure, because &= does not
// short-circuit. Creating icons/24 also creates src/resources, where the tile goes.
bool writeIcons(const QString &root)
{
    const QString icons = root + QStringLiteral("/src/resources/icons/");
    QDir().mkpath(icons + QStringLiteral("24"));
    QDir().mkpath(icons + QStringLiteral("18"));
    bool ok = true;
    ok &= brushIcon(QColor(225, 60, 60), 0).save(icons + QStringLiteral("24/bxExtract (1).png"));
    ok &= brushIcon(QColor(60, 200, 80), 0).save(icons + QStringLiteral("24/bxExtract (2).png"));
    ok &= brushIcon(QColor(0, 0, 0), 2).save(icons + QStringLiteral("24/bxExtract (3).png"));
    ok &= brushIcon(QColor(60, 200, 80), 1).save(icons + QStringLiteral("24/bxExtract (4).png"));
    ok &= brushIcon(QColor(225, 60, 60), -1).save(icons + QStringLiteral("24/bxExtract (5).png"));
    ok &= saveIcon().save(icons + QStringLiteral("24/save transparent.png"));
    ok &= chevron(true).save(icons + QStringLiteral("18/ic_chevron_left_white_24dp.png"));
    ok &= chevron(false).save(icons + QStringLiteral("18/ic_chevron_right_white_24dp.png"));
    ok &= ownPictureTile().save(root + QStringLiteral("/src/resources/fgExtractImageBg.png"));
    return ok;
}
} // namespace

// Returns 2 for wrong usage and 1 when a picture could not be written, so a calling build step can
// stop.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_fgextract_images icons|backgrounds <folder>\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const bool ok = mode == QLatin1String("icons") ? writeIcons(folder) : writeBackgrounds(folder);
    if (!ok)
        std::fprintf(stderr, "make_fgextract_images: could not write into %s\n", argv[2]);
    return ok ? 0 : 1;
}
