// Draws the clipart catalogue into <folder>/data/cliparts/: eight pictures with
// transparency in each of five categories, and the category order "order.dat"
// (UTF-8, "All" first). The build runs it on the folder of the programs:
//
//   make_cliparts <folder>
//
// With --tile <file> it writes the panel's "Choose from file" tile background instead
// (run by hand; the picture is committed under src/resources/).
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSaveFile>
#include <QTransform>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The drawing functions use fixed coordinates for a 384 x 384 square with its centre at 192.
// Changing this value resizes the canvas but doesn't scale the drawings.
constexpr int Side = 384;
constexpr double Pi = 3.14159265358979323846;

using Draw = std::function<void(QPainter &)>;

// One catalogue entry. The size is that of the finished PNG, while draw works in the coordinates
// of the full square and render() shifts them.
struct Picture {
    // Serves as the folder name and as a line of order.dat, so it must be valid as both.
    const char *category;
    // The file name without ".png". It must be unique within its category, or the later picture
    // overwrites the earlier one.
    const char *name;
    int width;
    int height;
    Draw draw;
};

// Walks round the centre in half steps, even corners on the outer radius and odd ones on the
// inner. Five points give ten corners 36 degrees apart: -90 outer, -54 inner, -18 outer and so on.
// As y grows downwards, the default turn of -90 puts the first tip at the top.
QPainterPath star(QPointF c, double outer, double inner, int points, double turn = -90.0)
{
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = (turn + i * 180.0 / points) * Pi / 180.0;
        const QPointF p(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        // The first corner has to start the path; a lineTo() there would draw a line from the
        // origin.
        i ? path.lineTo(p) : path.moveTo(p);
    }
    path.closeSubpath();
    return path;
}

// Two mirrored curves, from the bottom tip up the left side to the notch and back down the right.
// For s = 160 round (192, 190) the tip is at y = 334 and the notch at y = 134. The control points
// reach 1.3 s sideways, the curve itself only about 0.83 s.
QPainterPath heart(QPointF c, double s)
{
    QPainterPath path;
    path.moveTo(c.x(), c.y() + s * 0.9);
    path.cubicTo(c.x() - s * 1.3, c.y() + s * 0.1, c.x() - s * 0.9, c.y() - s * 0.9, c.x(), c.y() - s * 0.35);
    path.cubicTo(c.x() + s * 0.9, c.y() - s * 0.9, c.x() + s * 1.3, c.y() + s * 0.1, c.x(), c.y() + s * 0.9);
    return path;
}

// Half of the line width lies outside the path, so shapes near the edge need that much room. The
// pen and brush stay set on the painter afterwards; code that goes on drawing has to choose its
// own.
void outline(QPainter &p, const QPainterPath &path, const QColor &fill, const QColor &line, double width = 8)
{
    p.setPen(QPen(line, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(path);
}

// The points are in painter coordinates, not relative to the shape, so they should span the
// shape's height. Beyond them the end colours simply continue.
QBrush shine(const QColor &base, QPointF from, QPointF to)
{
    QLinearGradient g(from, to);
    g.setColorAt(0, base.lighter(150));
    g.setColorAt(1, base.darker(130));
    return QBrush(g);
}

void balloon(QPainter &p, QPointF c, const QColor &colour)
{
    // The string is drawn before the balloon, whose outline then covers its upper end. It reaches
    // 200 below the centre, which the caller must leave free.
    QPainterPath string;
    string.moveTo(c.x(), c.y() + 80);
    string.cubicTo(c.x() - 20, c.y() + 130, c.x() + 20, c.y() + 160, c.x(), c.y() + 200);
    p.setPen(QPen(QColor(90, 90, 90), 4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(string);
    // The gradient's centre sits up and to the left of the balloon's, which makes the light spot
    // look like a reflection.
    QRadialGradient g(c - QPointF(20, 25), 90);
    g.setColorAt(0, colour.lighter(160));
    g.setColorAt(1, colour);
    p.setPen(QPen(colour.darker(150), 5));
    p.setBrush(g);
    p.drawEllipse(c, 60, 78);
}

// Draws one petal above the centre and turns the coordinate system for the next: 60 degrees for
// six petals, 45 for eight. A petal ends at 1.05 r, so r = 180 round 192 reaches 189, plus 2 for
// the line, and just fits the square.
void flower(QPainter &p, QPointF c, double r, const QColor &petal, int petals = 6)
{
    for (int i = 0; i < petals; ++i) {
        // Without the save and restore pair the shifts and turns would add up from petal to petal,
        // and the middle would land in the wrong place.
        p.save();
        p.translate(c);
        p.rotate(i * 360.0 / petals);
        outline(p, [&] {
            QPainterPath path;
            path.addEllipse(QPointF(0, -r * 0.55), r * 0.28, r * 0.5);
            return path;
        }(), petal, petal.darker(140), 4);
        p.restore();
    }
    p.setPen(QPen(QColor(150, 100, 0), 4));
    p.setBrush(QColor(250, 200, 40));
    p.drawEllipse(c, r * 0.25, r * 0.25);
}

void gift(QPainter &p, const QColor &box, const QColor &ribbon)
{
    // Painted from back to front: box, its ribbon, lid, the lid's ribbon, bow. The lid is 16 wider
    // on both sides and covers the top of the box, so the ribbon has to be painted again over it.
    outline(p, [] {
        QPainterPath path;
        path.addRoundedRect(QRectF(72, 150, 240, 190), 10, 10);
        return path;
    }(), box, box.darker(150));
    p.fillRect(QRectF(172, 150, 40, 190), ribbon);
    outline(p, [] {
        QPainterPath path;
        path.addRoundedRect(QRectF(56, 118, 272, 50), 8, 8);
        return path;
    }(), box.lighter(115), box.darker(150));
    p.fillRect(QRectF(172, 118, 40, 50), ribbon);
    // The sign mirrors the loop about x = 192, the middle of the box; both loops begin and end in
    // the knot at (192, 118).
    for (int side : {-1, 1}) {
        QPainterPath loop;
        loop.moveTo(192, 118);
        loop.cubicTo(192 + side * 90, 40, 192 + side * 110, 120, 192, 118);
        outline(p, loop, ribbon, ribbon.darker(140), 5);
    }
}

// Six arms 60 degrees apart, with pairs of side branches at 45% and 70% of the arm, tilted 45
// degrees to either side. The lengths scale with r, but the pen stays 14 wide, so small flakes
// look sturdier.
void snowflake(QPainter &p, QPointF c, double r)
{
    p.setPen(QPen(QColor(120, 190, 255), 14, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 6; ++i) {
        const double a = i * Pi / 3;
        const QPointF tip(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        p.drawLine(c, tip);
        for (double t : {0.45, 0.7}) {
            const QPointF m(c.x() + r * t * std::cos(a), c.y() + r * t * std::sin(a));
            for (int s : {-1, 1}) {
                const double b = a + s * Pi / 4;
                p.drawLine(m, QPointF(m.x() + r * 0.22 * std::cos(b), m.y() + r * 0.22 * std::sin(b)));
            }
        }
    }
}

void sun(QPainter &p, QPointF c, double r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 170, 20));
    p.drawPath(star(c, r, r * 0.7, 16));
    // The disc, 0.62 r, covers the inner corners' surroundings but stays below their radius of 0.7
    // r, so an orange rim remains. The empty pen set above still applies to it.
    QRadialGradient g(c, r * 0.65);
    g.setColorAt(0, QColor(255, 240, 120));
    g.setColorAt(1, QColor(255, 200, 30));
    p.setBrush(g);
    p.drawEllipse(c, r * 0.62, r * 0.62);
}

void cloud(QPainter &p, QPointF c, double s, const QColor &colour)
{
    QPainterPath path;
    path.addEllipse(QPointF(c.x() - s * 0.55, c.y() + s * 0.1), s * 0.45, s * 0.38);
    path.addEllipse(QPointF(c.x(), c.y() - s * 0.15), s * 0.55, s * 0.5);
    path.addEllipse(QPointF(c.x() + s * 0.6, c.y() + s * 0.1), s * 0.42, s * 0.36);
    path.addRoundedRect(QRectF(c.x() - s, c.y(), s * 2, s * 0.45), s * 0.2, s * 0.2);
    // The parts overlap. The default odd-even rule would turn overlaps into holes, so the winding
    // rule is set before simplified() merges everything into one contour; otherwise the inner
    // edges would be stroked too.
    path.setFillRule(Qt::WindingFill);
    outline(p, path.simplified(), colour, colour.darker(130), 6);
}

void tree(QPainter &p)
{
    p.fillRect(QRectF(172, 300, 40, 60), QColor(110, 70, 30));
    // The tiers start at y = 40, 110 and 180, are 140 high and grow wider: 90, 135 and 180 to
    // either side. Each lower one is painted over the foot of the one above, and the last also
    // hides the top of the trunk.
    for (int i = 0; i < 3; ++i) {
        QPainterPath tier;
        const double top = 40 + i * 70, w = 90 + i * 45;
        tier.moveTo(192, top);
        tier.lineTo(192 + w, top + 140);
        tier.lineTo(192 - w, top + 140);
        tier.closeSubpath();
        outline(p, tier, QColor(40, 140, 60), QColor(20, 90, 40), 6);
    }
    outline(p, star(QPointF(192, 40), 34, 14, 5), QColor(255, 210, 40), QColor(200, 140, 0), 4);
    const QColor balls[] = {Qt::red, QColor(40, 120, 255), QColor(255, 200, 0), QColor(230, 60, 200)};
    for (int i = 0; i < 8; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(balls[i % 4]);
        // The remainder scatters the balls without random numbers, so every run gives the same
        // picture: x = 150, 203, 166, 219 and so on, between 150 and 239, while y goes down by 20.
        p.drawEllipse(QPointF(150 + (i * 53) % 90, 150 + i * 20), 10, 10);
    }
}

void crown(QPainter &p)
{
    QPainterPath path;
    path.moveTo(60, 290);
    path.lineTo(50, 120);
    path.lineTo(125, 200);
    path.lineTo(192, 90);
    path.lineTo(259, 200);
    path.lineTo(334, 120);
    path.lineTo(324, 290);
    path.closeSubpath();
    // Does by hand what outline() does, because that takes a plain colour and the crown needs a
    // gradient.
    p.setPen(QPen(QColor(170, 110, 0), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(shine(QColor(240, 190, 30), QPointF(0, 90), QPointF(0, 290)));
    p.drawPath(path);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(i == 1 ? QColor(220, 30, 60) : QColor(40, 120, 230));
        p.setPen(QPen(Qt::white, 3));
        // The stones sit at x = 125, 192 and 259, below the two notches and the middle point; the
        // middle one is red.
        p.drawEllipse(QPointF(125 + i * 67, 250), 16, 16);
    }
}

void rocket(QPainter &p)
{
    QPainterPath body;
    body.moveTo(192, 30);
    // The right side's numbers mirror the left's about x = 192, for example 270 and 114. Keep the
    // pairs in step when changing the shape.
    body.cubicTo(270, 110, 260, 240, 240, 290);
    body.lineTo(144, 290);
    body.cubicTo(124, 240, 114, 110, 192, 30);
    outline(p, body, QColor(235, 235, 245), QColor(90, 90, 110));
    for (int side : {-1, 1}) {
        QPainterPath fin;
        fin.moveTo(192 + side * 56, 220);
        fin.lineTo(192 + side * 110, 320);
        fin.lineTo(192 + side * 48, 290);
        fin.closeSubpath();
        outline(p, fin, QColor(220, 50, 50), QColor(140, 20, 20), 5);
    }
    p.setPen(QPen(QColor(60, 60, 80), 6));
    p.setBrush(QColor(90, 170, 240));
    p.drawEllipse(QPointF(192, 140), 30, 30);
    // A turn of 90 makes the first of the seven flame tips point straight down, to y = 374.
    // Painted last, the flame covers the lower edge of the body at y = 290.
    outline(p, star(QPointF(192, 330), 44, 18, 7, 90), QColor(255, 170, 0), QColor(255, 90, 0), 4);
}

void teddy(QPainter &p)
{
    const QColor fur(170, 115, 60), dark(110, 70, 30);
    // Ears and body come before the head, which covers the places where they meet it.
    for (int side : {-1, 1}) {
        outline(p, [&] { QPainterPath e; e.addEllipse(QPointF(192 + side * 80, 80), 36, 36); return e; }(), fur, dark);
    }
    outline(p, [] { QPainterPath b; b.addEllipse(QPointF(192, 270), 100, 95); return b; }(), fur, dark);
    outline(p, [] { QPainterPath h; h.addEllipse(QPointF(192, 140), 90, 80); return h; }(), fur, dark);
    p.setBrush(QColor(230, 200, 160));
    // Holds for the muzzle, eyes and nose below; without it they would get the dark fur outline
    // that outline() left behind.
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(192, 170), 40, 30);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(160, 125), 9, 11);
    p.drawEllipse(QPointF(224, 125), 9, 11);
    p.drawEllipse(QPointF(192, 160), 14, 10);
}

void car(QPainter &p, const QColor &colour)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(30, 170, 324, 90), 30, 30);
    body.addRoundedRect(QRectF(100, 100, 170, 100), 30, 30);
    // As in cloud(), the winding rule and simplified() merge body and cabin, so no line crosses
    // the car where the two overlap.
    body.setFillRule(Qt::WindingFill);
    outline(p, body.simplified(), colour, colour.darker(160));
    p.setBrush(QColor(170, 220, 255));
    p.setPen(QPen(colour.darker(160), 5));
    p.drawRoundedRect(QRectF(118, 115, 62, 60), 10, 10);
    p.drawRoundedRect(QRectF(190, 115, 62, 60), 10, 10);
    // The wheels choose only their fill and take over the pen of the windows, so tyres and hubs
    // get a rim in the darkened body colour.
    for (double x : {100.0, 284.0}) {
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QPointF(x, 265), 42, 42);
        p.setBrush(QColor(200, 200, 200));
        p.drawEllipse(QPointF(x, 265), 16, 16);
    }
}

void ring(QPainter &p)
{
    p.setPen(QPen(QColor(220, 170, 40), 26));
    p.setBrush(Qt::NoBrush);
    // With a pen of 26 the band covers radii 97 to 123. Its top lies at y = 107, just above the
    // gem's lower edge at 110, so the stone painted afterwards joins it without a gap.
    p.drawEllipse(QPointF(192, 230), 110, 110);
    QPainterPath gem;
    gem.moveTo(150, 110);
    gem.lineTo(234, 110);
    gem.lineTo(260, 80);
    gem.lineTo(192, 20);
    gem.lineTo(124, 80);
    gem.closeSubpath();
    outline(p, gem, QColor(180, 230, 255), QColor(80, 140, 200), 5);
}

void arrow(QPainter &p, const QColor &colour)
{
    // Symmetrical about y = 192: shaft from 160 to 224, head from 90 to 294.
    QPainterPath path;
    path.moveTo(30, 160);
    path.lineTo(230, 160);
    path.lineTo(230, 90);
    path.lineTo(354, 192);
    path.lineTo(230, 294);
    path.lineTo(230, 224);
    path.lineTo(30, 224);
    path.closeSubpath();
    outline(p, path, colour, colour.darker(150));
}

void bubble(QPainter &p)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(30, 50, 324, 210), 60, 60);
    QPainterPath tail;
    tail.moveTo(110, 240);
    tail.lineTo(80, 340);
    tail.lineTo(170, 250);
    tail.closeSubpath();
    // United into one contour before drawing; as separate shapes, the bubble's outline would run
    // across the root of the tail.
    path = path.united(tail);
    outline(p, path, Qt::white, QColor(50, 50, 50));
}

void badge(QPainter &p, const QColor &colour)
{
    // Twenty shallow points, 170 against 140, give the serrated edge of a seal. The white ring of
    // radius 105 stays well inside the inner corners.
    outline(p, star(QPointF(192, 192), 170, 140, 20), colour, colour.darker(150), 6);
    p.setPen(QPen(Qt::white, 8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(192, 192), 105, 105);
}

void leaf(QPainter &p, const QColor &colour)
{
    QPainterPath path;
    path.moveTo(192, 20);
    path.cubicTo(330, 120, 300, 280, 192, 364);
    path.cubicTo(84, 280, 54, 120, 192, 20);
    outline(p, path, colour, colour.darker(160), 6);
    p.setPen(QPen(colour.darker(160), 6));
    p.drawLine(QPointF(192, 50), QPointF(192, 364));
    for (int i = 0; i < 4; ++i)
        for (int s : {-1, 1})
            p.drawLine(QPointF(192, 110 + i * 55), QPointF(192 + s * 70, 80 + i * 55));
}

// The list is built on the first call and then kept, so the returned reference stays valid. Its
// order matters: main() takes the order of the categories in order.dat from their first appearance
// here.
const QVector<Picture> &pictures()
{
    static const QVector<Picture> list = {
        {"Festive", "star", Side, Side,
         [](QPainter &p) { outline(p, star(QPointF(192, 200), 180, 72, 5), QColor(255, 205, 30), QColor(200, 130, 0)); }},
        {"Festive", "gift", Side, Side, [](QPainter &p) { gift(p, QColor(220, 40, 60), QColor(250, 210, 60)); }},
        {"Festive", "balloons", Side, Side,
         [](QPainter &p) {
             balloon(p, QPointF(120, 110), QColor(230, 50, 70));
             balloon(p, QPointF(264, 100), QColor(60, 130, 240));
             // Painted last, so this middle balloon stands in front of the other two.
             balloon(p, QPointF(192, 150), QColor(250, 190, 30));
         }},
        {"Festive", "snowflake", Side, Side, [](QPainter &p) { snowflake(p, QPointF(192, 192), 170); }},
        {"Festive", "tree", Side, Side, [](QPainter &p) { tree(p); }},
        {"Festive", "sparkles", Side, Side,
         [](QPainter &p) {
             outline(p, star(QPointF(140, 150), 110, 24, 4), QColor(255, 245, 160), QColor(230, 180, 40), 4);
             outline(p, star(QPointF(270, 270), 80, 18, 4), QColor(255, 245, 160), QColor(230, 180, 40), 4);
             outline(p, star(QPointF(290, 90), 50, 12, 4), QColor(255, 245, 160), QColor(230, 180, 40), 4);
         }},
        {"Festive", "gift_blue", Side, Side, [](QPainter &p) { gift(p, QColor(40, 110, 220), QColor(250, 250, 250)); }},
        {"Festive", "crown", Side, Side, [](QPainter &p) { crown(p); }},
        {"Kids", "teddy", Side, Side, [](QPainter &p) { teddy(p); }},
        {"Kids", "rocket", Side, Side, [](QPainter &p) { rocket(p); }},
        {"Kids", "car", Side, Side, [](QPainter &p) { car(p, QColor(240, 80, 40)); }},
        {"Kids", "sun", Side, Side, [](QPainter &p) { sun(p, QPointF(192, 192), 180); }},
        {"Kids", "cloud", Side, 256, [](QPainter &p) { cloud(p, QPointF(192, 120), 150, QColor(245, 248, 255)); }},
        {"Kids", "balloon", 256, Side, [](QPainter &p) { balloon(p, QPointF(128, 100), QColor(40, 190, 120)); }},
        {"Kids", "flower", Side, Side, [](QPainter &p) { flower(p, QPointF(192, 192), 180, QColor(255, 120, 180)); }},
        {"Kids", "car_blue", Side, Side, [](QPainter &p) { car(p, QColor(50, 120, 230)); }},
        {"Romance", "heart", Side, Side,
         [](QPainter &p) {
             p.setPen(QPen(QColor(150, 0, 30), 8));
             // A gradient fill, hence no call of outline(); its end points span the heart from
             // above the notch to below the tip.
             p.setBrush(shine(QColor(220, 30, 60), QPointF(0, 40), QPointF(0, 360)));
             p.drawPath(heart(QPointF(192, 190), 160));
         }},
        {"Romance", "hearts", Side, Side,
         [](QPainter &p) {
             outline(p, heart(QPointF(140, 170), 100), QColor(240, 90, 130), QColor(170, 30, 70));
             outline(p, heart(QPointF(250, 230), 90), QColor(220, 30, 60), QColor(150, 0, 30));
         }},
        {"Romance", "ring", Side, Side, [](QPainter &p) { ring(p); }},
        {"Romance", "rose", Side, Side, [](QPainter &p) { flower(p, QPointF(192, 192), 180, QColor(200, 20, 50), 8); }},
        {"Romance", "heart_pink", Side, Side,
         [](QPainter &p) { outline(p, heart(QPointF(192, 190), 160), QColor(255, 170, 200), QColor(200, 80, 130)); }},
        {"Romance", "heart_outline", Side, Side,
         [](QPainter &p) {
             p.setPen(QPen(QColor(220, 30, 60), 22, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.setBrush(Qt::NoBrush);
             // Smaller than the filled hearts, 150 instead of 160, because the 22 wide pen adds 11
             // all round.
             p.drawPath(heart(QPointF(192, 190), 150));
         }},
        {"Romance", "flowers", Side, Side,
         [](QPainter &p) {
             flower(p, QPointF(130, 140), 110, QColor(250, 150, 190));
             flower(p, QPointF(250, 240), 120, QColor(250, 240, 250));
         }},
        {"Romance", "star_gold", Side, Side,
         [](QPainter &p) { outline(p, star(QPointF(192, 200), 180, 90, 8), QColor(250, 215, 90), QColor(190, 140, 20)); }},
        {"Thematic", "leaf", Side, Side, [](QPainter &p) { leaf(p, QColor(80, 170, 60)); }},
        {"Thematic", "leaf_autumn", Side, Side, [](QPainter &p) { leaf(p, QColor(230, 120, 30)); }},
        {"Thematic", "sun_cloud", Side, Side,
         [](QPainter &p) {
             sun(p, QPointF(240, 140), 120);
             // The cloud follows the sun so that it covers part of it.
             cloud(p, QPointF(170, 250), 130, QColor(250, 250, 255));
         }},
        {"Thematic", "snow_cloud", Side, Side,
         [](QPainter &p) {
             cloud(p, QPointF(192, 130), 150, QColor(210, 220, 235));
             snowflake(p, QPointF(120, 300), 40);
             snowflake(p, QPointF(260, 310), 40);
         }},
        {"Thematic", "anchor", Side, Side,
         [](QPainter &p) {
             p.setPen(QPen(QColor(30, 60, 120), 24, Qt::SolidLine, Qt::RoundCap));
             p.setBrush(Qt::NoBrush);
             p.drawLine(QPointF(192, 80), QPointF(192, 330));
             p.drawLine(QPointF(130, 130), QPointF(254, 130));
             // Angles are in sixteenths of a degree, counted anticlockwise from three o'clock.
             // Starting at 180 and running on for 180 draws the lower half, from (62, 255) through
             // the bottom to (322, 255).
             p.drawArc(QRectF(62, 170, 260, 170), 180 * 16, 180 * 16);
             p.drawEllipse(QPointF(192, 55), 28, 28);
         }},
        {"Thematic", "moon", Side, Side,
         [](QPainter &p) {
             QPainterPath moon;
             moon.addEllipse(QPointF(192, 192), 160, 160);
             QPainterPath cut;
             cut.addEllipse(QPointF(260, 150), 140, 140);
             // Cutting a shifted circle out of the full one leaves the crescent as a real path, so
             // the inner edge gets its outline and the background stays transparent.
             outline(p, moon.subtracted(cut), QColor(250, 230, 140), QColor(200, 160, 40));
         }},
        {"Thematic", "trophy", Side, Side,
         [](QPainter &p) {
             QPainterPath cup;
             cup.moveTo(92, 50);
             cup.lineTo(292, 50);
             cup.cubicTo(292, 200, 240, 240, 192, 240);
             // Ends where the path began, so the rim needs no line of its own to close the cup.
             cup.cubicTo(144, 240, 92, 200, 92, 50);
             outline(p, cup, QColor(240, 190, 30), QColor(170, 110, 0));
             p.fillRect(QRectF(176, 240, 32, 60), QColor(200, 150, 20));
             outline(p, [] { QPainterPath b; b.addRoundedRect(QRectF(112, 300, 160, 44), 8, 8); return b; }(),
                     QColor(120, 80, 40), QColor(70, 40, 20));
         }},
        {"Thematic", "music", Side, Side,
         [](QPainter &p) {
             // Square caps extend the lines by half the pen width, which fills the corners where
             // stems and beam meet.
             p.setPen(QPen(QColor(40, 40, 60), 18, Qt::SolidLine, Qt::SquareCap));
             p.drawLine(QPointF(150, 290), QPointF(150, 80));
             p.drawLine(QPointF(290, 250), QPointF(290, 60));
             p.drawLine(QPointF(150, 80), QPointF(290, 60));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(40, 40, 60));
             p.drawEllipse(QPointF(118, 295), 40, 30);
             p.drawEllipse(QPointF(258, 255), 40, 30);
         }},
        {"Universal", "arrow", Side, Side, [](QPainter &p) { arrow(p, QColor(240, 70, 40)); }},
        {"Universal", "arrow_green", Side, Side, [](QPainter &p) { arrow(p, QColor(60, 180, 90)); }},
        {"Universal", "bubble", Side, Side, [](QPainter &p) { bubble(p); }},
        {"Universal", "badge", Side, Side, [](QPainter &p) { badge(p, QColor(220, 40, 50)); }},
        {"Universal", "badge_blue", Side, Side, [](QPainter &p) { badge(p, QColor(40, 110, 220)); }},
        {"Universal", "circle", Side, Side,
         [](QPainter &p) {
             p.setPen(QPen(QColor(230, 40, 40), 20));
             p.setBrush(Qt::NoBrush);
             // The radii differ, 160 across and 130 down, so the result is an oval for marking
             // something in a photo-shaped area.
             p.drawEllipse(QPointF(192, 192), 160, 130);
         }},
        {"Universal", "check", Side, Side,
         [](QPainter &p) {
             p.setPen(QPen(QColor(40, 170, 70), 44, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             QPainterPath tick;
             tick.moveTo(70, 200);
             tick.lineTo(160, 290);
             tick.lineTo(320, 90);
             // A new painter has no brush, and this picture sets none, so the open path is stroked
             // and not filled.
             p.drawPath(tick);
         }},
        {"Universal", "star_outline", Side, Side,
         [](QPainter &p) {
             p.setPen(QPen(QColor(250, 190, 20), 18, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.setBrush(Qt::NoBrush);
             p.drawPath(star(QPointF(192, 200), 170, 70, 5));
         }},
    };
    return list;
}

// QSaveFile writes to a temporary file and replaces the target only in commit(). If encoding or
// writing fails, an existing picture stays as it was. The format is named because a device gives
// the encoder no file extension to go by.
bool save(const QImage &image, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        std::fprintf(stderr, "can't write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

QImage render(const Picture &picture)
{
    QImage image(picture.width, picture.height, QImage::Format_ARGB32_Premultiplied);
    // The pixels of a new QImage are undefined, and the parts left undrawn have to be transparent
    // in the PNG.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn for a square; narrower pictures are centred.
    painter.translate((picture.width - Side) / 2.0, (picture.height - Side) / 2.0);
    picture.draw(painter);
    // Ends painting before the image is handed out, so no painter is active on it any more.
    painter.end();
    return image;
}

// The background of the "Choose from file" tile: a dark card with a picture symbol.
QImage tile()
{
    QImage image(288, 192, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(110, 113, 120), 3, Qt::DashLine));
    p.setBrush(QColor(52, 54, 60));
    // Inset by 4 so that the dashed pen, 3 wide, isn't cut off at the edge.
    p.drawRoundedRect(QRectF(4, 4, 280, 184), 12, 12);
    p.setPen(QPen(QColor(200, 200, 205), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The symbol consists of lines only; with the card's brush still set, the open hill line would
    // be filled as well.
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(104, 26, 80, 60), 6, 6);
    QPainterPath hill;
    hill.moveTo(110, 80);
    hill.lineTo(135, 55);
    hill.lineTo(150, 68);
    hill.lineTo(162, 58);
    hill.lineTo(178, 80);
    p.drawPath(hill);
    p.drawEllipse(QPointF(166, 42), 6, 6);
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    // A core application is enough here: painting shapes on a QImage needs no display, and no
    // picture contains text.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Checked first because this form has three arguments and would otherwise end in the usage
    // message. Exit codes: 0 for success, 1 for a failed write, 2 for wrong usage.
    if (args.size() == 3 && args[1] == QLatin1String("--tile"))
        return save(tile(), args[2]) ? 0 : 1;
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: make_cliparts <folder> | make_cliparts --tile <file>\n");
        return 2;
    }
    const QDir root(QDir(args[1]).filePath(QStringLiteral("data/cliparts")));
    QStringList categories;
    for (const Picture &picture : pictures()) {
        const QString category = QString::fromUtf8(picture.category);
        // Keeps the first appearance of a category, so the eight entries of one category add a
        // single name.
        if (!categories.contains(category))
            categories << category;
        // Also succeeds when the folder already exists, so it can run for every picture and on a
        // repeated build.
        if (!QDir().mkpath(root.filePath(category)))
            return 1;
        // The first failure ends the run with an error, so the build stops. Pictures written
        // before it remain.
        if (!save(render(picture), root.filePath(category + QLatin1Char('/') + QLatin1String(picture.name) + ".png")))
            return 1;
    }
    // Written last, after every picture has succeeded, and through QSaveFile, so a failed run
    // doesn't replace an earlier list.
    QSaveFile order(root.filePath(QStringLiteral("order.dat")));
    if (!order.open(QIODevice::WriteOnly))
        return 1;
    // Gives six lines without a final line break: All, Festive, Kids, Romance, Thematic,
    // Universal. "All" has no folder of its own.
    order.write((QStringList(QStringLiteral("All")) + categories).join(QLatin1Char('\n')).toUtf8());
    return order.commit() ? 0 : 1;
}
