/*
 * Draws synthetic damage on a copy of a photo and measures how far two images differ inside or
 * outside a mask. damage() runs two painters side by side, one on the photo and one on the mask;
 * scratches and the fold go through stroke(), which gives both the same path. Positions, sizes and
 * random colours come from one Random passed by reference, so adding or removing a draw shifts the
 * values that later ones receive. Grain comes last, straight on the pixels, and is not entered in
 * the mask.
 */
#include "photodamage.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <limits>

namespace PhotoDamage {

namespace {

// A small generator of our own: the same numbers on every machine.
class Random
{
public:
    explicit Random(quint32 seed) : m_state(seed * 2654435761u + 1u) {}
    double uniform() // [0, 1)
    {
        // The state wraps modulo 2^32. The top 24 bits are used because the low bits of such a
        // generator repeat after short periods, and dividing by 2^24 keeps the result below 1.
        m_state = m_state * 1664525u + 1013904223u;
        return double(m_state >> 8) / double(1u << 24);
    }
    double range(double low, double high) { return low + (high - low) * uniform(); }
    double gaussian()
    {
        // Box-Muller transform: two uniform values give one normal value. The floor of 1e-12 keeps
        // log() away from zero, which uniform() can return.
        const double u = std::max(1e-12, uniform()), v = uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }

private:
    quint32 m_state;
};

QPointF point(Random &r, const QSize &size)
{
    return QPointF(r.range(0, size.width()), r.range(0, size.height()));
}

// Draws path on the photo in colour and on the mask a little wider (antialiased edges).
void stroke(QPainter &photo, QPainter &mask, const QPainterPath &path, const QColor &colour, double width)
{
    photo.setBrush(Qt::NoBrush);
    photo.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    photo.drawPath(path);
    mask.setBrush(Qt::NoBrush);
    mask.setPen(QPen(Qt::white, width + 2.0, Qt::SolidLine, Qt::RoundCap));
    mask.drawPath(path);
}

QColor damageColour(Random &r)
{
    const bool bright = r.uniform() < 0.5;
    const int v = bright ? int(r.range(215, 250)) : int(r.range(10, 45));
    return QColor(v, v, v, int(r.range(200, 245)));
}

} // namespace

Damaged damage(const QImage &clean, int kinds, double grain, double scale, quint32 seed)
{
    Random r(seed);
    Damaged out;
    out.photo = clean.convertToFormat(QImage::Format_RGB888);
    out.mask = QImage(clean.size(), QImage::Format_Grayscale8);
    out.mask.fill(0);
    const QSize size = clean.size();
    const double diagonal = std::hypot(size.width(), size.height());
    const bool wider = kinds & Wider;
    {
        // Both painters end with this block, before the grain loop writes to the same image.
        QPainter photo(&out.photo), mask(&out.mask);
        photo.setRenderHint(QPainter::Antialiasing);
        mask.setRenderHint(QPainter::Antialiasing);
        if (kinds & Scratches) {
            for (int i = 0; i < 7; ++i) {
                const QPointF a = point(r, size), b = point(r, size);
                // For ends less than a pixel apart the direction is shorter than a unit vector,
                // down to zero, but the division stays defined.
                const QPointF dir = (b - a) / std::max(1.0, std::hypot(b.x() - a.x(), b.y() - a.y()));
                const QPointF normal(-dir.y(), dir.x());
                const double bend = r.range(-0.15, 0.15) * diagonal;
                QPainterPath path(a);
                // The control points sit at one and two thirds of the chord, pushed to opposite
                // sides, the second by half as much, which gives a slight S. On a 300 by 400 photo
                // the diagonal is 500, so bend stays within 75 pixels either way.
                path.cubicTo(a + (b - a) / 3.0 + normal * bend, a + (b - a) * 2.0 / 3.0 - normal * bend * 0.5, b);
                stroke(photo, mask, path, damageColour(r), r.range(1.0, wider ? 3.0 : 2.5) * scale);
            }
        }
        if (kinds & Dust) {
            for (int i = 0; i < 80; ++i) {
                const QPointF c = point(r, size);
                const double radius = (wider ? r.range(1.0, 4.0) : r.range(0.8, 2.8)) * scale;
                const QColor colour = damageColour(r);
                photo.setPen(Qt::NoPen);
                photo.setBrush(colour);
                photo.drawEllipse(c, radius, radius * r.range(0.6, 1.0));
                mask.setPen(Qt::NoPen);
                mask.setBrush(Qt::white);
                // The dot on the photo may be flattened to 0.6 of its radius; the mask takes a
                // full circle one pixel larger, which covers it whatever its shape.
                mask.drawEllipse(c, radius + 1.0, radius + 1.0);
            }
        }
        if (kinds & FilmScratches) {
            // Long vertical scratches of a film run through the frame, wandering a little.
            const int count = 1 + int(r.uniform() * 3.0);
            for (int i = 0; i < count; ++i) {
                const double x = r.range(0.05, 0.95) * size.width();
                const double top = r.range(0.0, 0.3) * size.height();
                const double bottom = r.range(0.7, 1.0) * size.height();
                QPainterPath path(QPointF(x, top));
                path.cubicTo(QPointF(x + r.range(-0.01, 0.01) * size.width(), top + (bottom - top) / 3.0),
                             QPointF(x + r.range(-0.01, 0.01) * size.width(), top + (bottom - top) * 2.0 / 3.0),
                             QPointF(x + r.range(-0.005, 0.005) * size.width(), bottom));
                QColor colour = damageColour(r);
                // Replaces the alpha that damageColour() drew with one from a lower range.
                colour.setAlpha(int(r.range(150, 230)));
                stroke(photo, mask, path, colour, r.range(1.0, 2.0) * scale);
            }
        }
        if (kinds & Fold) {
            // A crease: a bright ridge with its shadow beside it, gently curved across the photo.
            const bool across = r.uniform() < 0.5;
            const double at = r.range(0.3, 0.7);
            QPointF a = across ? QPointF(0, at * size.height()) : QPointF(at * size.width(), 0);
            QPointF b = across ? QPointF(size.width(), (at + r.range(-0.1, 0.1)) * size.height())
                               : QPointF((at + r.range(-0.1, 0.1)) * size.width(), size.height());
            const QPointF shift = across ? QPointF(0, 2.0 * scale) : QPointF(2.0 * scale, 0);
            const QPointF sag = across ? QPointF(0, r.range(-0.04, 0.04) * size.height())
                                       : QPointF(r.range(-0.04, 0.04) * size.width(), 0);
            QPainterPath ridge(a);
            // A quadratic curve goes only halfway to its control point, so a sag of 40 pixels
            // bends the middle by 20.
            ridge.quadTo((a + b) / 2.0 + sag, b);
            stroke(photo, mask, ridge, QColor(240, 240, 240, 220), 1.8 * scale);
            stroke(photo, mask, ridge.translated(shift), QColor(30, 30, 30, 170), 1.3 * scale);
        }
    }
    if (grain > 0.0) {
        for (int y = 0; y < size.height(); ++y) {
            uchar *p = out.photo.scanLine(y);
            for (int x = 0; x < size.width(); ++x) {
                const int d = int(std::lround(grain * r.gaussian()));
                for (int c = 0; c < 3; ++c)
                    p[3 * x + c] = uchar(std::clamp(p[3 * x + c] + d, 0, 255));
            }
        }
    }
    return out;
}

double psnr(const QImage &a, const QImage &b, const QImage &mask, bool inside)
{
    const QImage pa = a.convertToFormat(QImage::Format_RGB888), pb = b.convertToFormat(QImage::Format_RGB888);
    const QImage m = mask.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0.0;
    qint64 n = 0;
    // The size of a sets the loop; b and the mask are read at the same coordinates and must be at
    // least as large.
    for (int y = 0; y < pa.height(); ++y) {
        const uchar *ra = pa.constScanLine(y), *rb = pb.constScanLine(y), *rm = m.constScanLine(y);
        for (int x = 0; x < pa.width(); ++x) {
            if ((rm[x] != 0) != inside)
                continue;
            for (int c = 0; c < 3; ++c) {
                const double d = double(ra[3 * x + c]) - double(rb[3 * x + c]);
                sum += d * d;
            }
            n += 3;
        }
    }
    // An empty selection gives infinity as well, so the result alone does not tell equal pixels
    // from a region without pixels.
    if (n == 0 || sum == 0.0)
        return std::numeric_limits<double>::infinity();
    // A constant difference of 5 levels has a mean square of 25, which gives 10 * log10(65025 /
    // 25), about 34.2 dB.
    return 10.0 * std::log10(255.0 * 255.0 / (sum / double(n)));
}

} // namespace PhotoDamage
