/*
 * Turns tone curves given as control points into natural cubic splines, and uses those for byte
 * lookup tables, evenly stepped samples and blends between curves with different point counts. The
 * spline segments are rebuilt from the points on each use and not kept. Four channels, rgb and r,
 * g, b, go through the same steps by way of a table of member pointers, which also supplies their
 * names for JSON and the document map. The spline code needs points in strictly rising x, since it
 * divides by the gaps between them.
 */
#include "presets/records/curvepreset.h"

#include "core/logging.h"
#include "presets/recordcompare.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace {

const QVector<QPointF> &identityCurve()
{
    static const QVector<QPointF> identity{QPointF(0.0, 0.0), QPointF(1.0, 1.0)};
    return identity;
}

// Computes a + b*t + c*t^2 + d*t^3, where t is the distance from the segment's left point, not the
// absolute x.
float evaluate(const SplineSegment &segment, float t)
{
    float v = segment.d * float(std::pow(double(t), 3.0)) + float(t * t) * segment.c;
    v = v + t * segment.b;
    v = v + segment.a;
    return v;
}

// Index of the first segment k with x[k] < X <= x[k + 1] (in the scale given
// by scale), or -1.
int findSegment(const QVector<QPointF> &curve, int segmentCount, double X, double scale)
{
    // The left end is exclusive, so an X exactly on the first point finds no segment and callers
    // use that point's y. For points at 0, 0.5 and 1 with scale 255 the borders are 0, 127.5 and
    // 255: X = 127 falls in segment 0 and X = 128 in segment 1.
    for (int k = 0; k < segmentCount; ++k) {
        if (scale * curve.at(k).x() < X && X <= scale * curve.at(k + 1).x())
            return k;
    }
    return -1;
}

// Value of the curve's spline at x, continued flat beyond the end points.
float valueAt(const QVector<QPointF> &curve, const QVector<SplineSegment> &segments, float x)
{
    // The curve must have at least one point. A single point has no segments, so the end tests
    // below make it a constant.
    const int k = findSegment(curve, segments.size(), x, 1.0);
    if (k >= 0)
        return evaluate(segments.at(k), x - segments.at(k).x);
    float v = x <= curve.first().x() ? float(curve.first().y()) : 0.0f;
    if (x >= curve.last().x())
        v = float(curve.last().y());
    return v;
}

// Gives a0 at t = 0 and moves towards b0 as t nears 1. A curve of fewer than two points stands for
// the identity; if both are that short, a0 comes back as it is.
QVector<QPointF> blendCurve(const QVector<QPointF> &a0, const QVector<QPointF> &b0, float t)
{
    if (a0.size() < 2 && b0.size() < 2)
        return a0;
    const QVector<QPointF> &a = a0.size() < 2 ? identityCurve() : a0;
    const QVector<QPointF> &b = b0.size() < 2 ? identityCurve() : b0;
    const float u = 1.0f - t;
    QVector<QPointF> out(a.size());
    // With equal counts the points are paired by index, and both x and y move.
    if (a.size() == b.size()) {
        for (int i = 0; i < a.size(); ++i) {
            out[i] = QPointF(double(float(a[i].x()) * u + float(b[i].x()) * t),
                             double(float(a[i].y()) * u + float(b[i].y()) * t));
        }
        return out;
    }
    // Point counts differ: take b's curve at a's input levels.
    const QVector<SplineSegment> segments = naturalSplineSegments(b);
    // The result keeps a's point count and x values, so inner points of b influence it just
    // through b's spline. With a the identity, b = (0, 0.2), (0.5, 0.6), (1, 1) and t = 0.5, the
    // first point becomes (0, 0.1) and the last stays (1, 1).
    for (int i = 0; i < a.size(); ++i) {
        const float ax = float(a[i].x());
        const float by = valueAt(b, segments, ax);
        out[i] = QPointF(double(ax), double(float(a[i].y()) * u + by * t));
    }
    return out;
}

struct CurveKeys {
    const char *name;
    QVector<QPointF> CurvePreset::*member;
};

const CurveKeys curveKeys[] = {
    {"rgb", &CurvePreset::rgb},
    {"r", &CurvePreset::r},
    {"g", &CurvePreset::g},
    {"b", &CurvePreset::b},
};

QString curveKey(const QString &prefix, const char *name, const char *suffix)
{
    return prefix + QStringLiteral("curvePreset.") + QLatin1String(name) + QLatin1String(suffix);
}

// Points from a file as the curve panel keeps them: x and y within 0..1 (a value that
// is not a number reads as 0), sorted by x, no two at the same x (the first one stays).
void keepInRange(QVector<QPointF> &curve)
{
    const auto unit = [](double v) { return v > 0.0 ? std::min(v, 1.0) : 0.0; };
    for (QPointF &point : curve)
        point = QPointF(unit(point.x()), unit(point.y()));
    // A stable sort keeps points of equal x in file order, which is what lets the first of them
    // survive the removal below.
    std::stable_sort(curve.begin(), curve.end(), [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    // The spline divides by the gaps in float.
    const auto last = std::unique(curve.begin(), curve.end(),
                                  [](const QPointF &a, const QPointF &b) { return float(a.x()) >= float(b.x()); });
    curve.erase(last, curve.end());
}

QString pointKey(const QString &prefix, const char *name, int index)
{
    return prefix + QStringLiteral("curvePreset.") + QLatin1String(name) + QLatin1Char('[')
        + QString::number(index) + QLatin1Char(']');
}

} // namespace

// Solves for a spline with zero curvature at both ends, with one segment between each pair of
// neighbouring points. Fewer than two points give no segments; two give a straight line, because
// the inner loops do not run and c stays 0. For (0, 0), (0.5, 0.75), (1, 1) the first segment is a
// = 0, b = 1.75, c = 0, d = -1, which reaches 0.875 - 0.125 = 0.75 at t = 0.5.
QVector<SplineSegment> naturalSplineSegments(const QVector<QPointF> &curve)
{
    const int count = curve.size();
    if (count < 2)
        return {};
    const int n = count - 1;
    QVector<float> a(count), h(n), alpha(count, 0.0f), l(count), mu(count), z(count), c(count), b(n), d(n);
    for (int i = 0; i <= n; ++i)
        a[i] = float(curve[i].y());
    for (int i = 0; i < n; ++i)
        h[i] = float(curve[i + 1].x() - curve[i].x());
    // Three times the change of slope at each inner point; in the example above 1.5 - 4.5 = -3.
    for (int i = 1; i < n; ++i)
        alpha[i] = 3.0f * (a[i + 1] - a[i]) / h[i] - 3.0f * (a[i] - a[i - 1]) / h[i - 1];
    l[0] = 1.0f;
    mu[0] = 0.0f;
    z[0] = 0.0f;
    // Forward sweep of the tridiagonal system for c. Each row uses mu and z of the row before, so
    // the order matters. In the example l = 2, mu = 0.25 and z = -1.5.
    for (int i = 1; i < n; ++i) {
        l[i] = float(2.0 * (curve[i + 1].x() - curve[i - 1].x()) - double(h[i - 1] * mu[i - 1]));
        mu[i] = h[i] / l[i];
        z[i] = (alpha[i] - h[i - 1] * z[i - 1]) / l[i];
    }
    l[n] = 1.0f;
    z[n] = 0.0f;
    c[n] = 0.0f;
    // Back substitution from the right end: c[j] needs c[j + 1], and b and d follow once both are
    // known.
    for (int j = n - 1; j >= 0; --j) {
        c[j] = z[j] - mu[j] * c[j + 1];
        b[j] = (a[j + 1] - a[j]) / h[j] - h[j] * (c[j + 1] + 2.0f * c[j]) / 3.0f;
        d[j] = ((c[j + 1] - c[j]) / 3.0f) / h[j];
    }
    QVector<SplineSegment> segments(n);
    for (int j = 0; j < n; ++j)
        segments[j] = SplineSegment{a[j], b[j], c[j], d[j], float(curve[j].x())};
    return segments;
}

// Fills len bytes with the curve scaled to 0..len - 1 and capped at 255. An empty curve gives the
// identity ramp.
void buildCurveLut(const QVector<QPointF> &curve, QByteArray &lut, int len)
{
    if (len < 1) {
        lut.clear();
        return;
    }
    lut.resize(len);
    const int D = len - 1;
    const int top = std::min(D, 255);
    // Clamped before the conversion: a value beyond int (or not a number) has no integer.
    auto store = [&](int i, double value) {
        // The fraction is dropped, not rounded: a curve value of 0.75 in a 256-entry table is
        // 191.25 and stores 191.
        const int level = value >= double(top) ? top : value > 0.0 ? int(value) : 0;
        lut[i] = char(uchar(level));
    };

    if (curve.isEmpty()) {
        for (int i = 0; i < len; ++i)
            store(i, i);
        return;
    }
    const QVector<SplineSegment> segments = naturalSplineSegments(curve);
    const double firstX = curve.first().x();
    const double lastX = curve.last().x();
    for (int i = 1; i < D; ++i) {
        float v;
        // Compares the whole index with the points' x scaled by D, so no rounded i / D decides
        // which segment applies.
        const int k = findSegment(curve, segments.size(), i, D);
        if (k >= 0) {
            const float t = float(i) / float(D) - segments.at(k).x;
            v = evaluate(segments.at(k), t);
        } else {
            v = i <= D * firstX ? float(curve.first().y()) : 0.0f;
            if (i >= D * lastX)
                v = float(curve.last().y());
        }
        store(i, double(v * float(D)));
    }
    // End entries are clamped like the others (out-of-range end points would
    // otherwise wrap around in the byte).
    store(D, double(D) * curve.last().y());
    store(0, double(D) * curve.first().y());
}

// The first and last samples are exact copies of the curve's end points; with n = 1 the last one
// wins. out must be a different vector from curve0, which is still read after the resize.
void sampleCurve(const QVector<QPointF> &curve0, QVector<QPointF> &out, int n)
{
    if (n < 1) {
        out.clear();
        return;
    }
    const QVector<QPointF> &curve = curve0.isEmpty() ? identityCurve() : curve0;
    const QVector<SplineSegment> segments = naturalSplineSegments(curve);
    out.resize(n);
    out[0] = curve.first();
    const double x0 = curve.first().x();
    const double step = (curve.last().x() - x0) / n;
    for (int i = 1; i <= n - 2; ++i) {
        const float X = float(x0 + i * step);
        out[i] = QPointF(double(X), double(valueAt(curve, segments, X)));
    }
    out[n - 1] = curve.last();
}

// A curve with fewer than two points counts as the identity, so it equals another such curve or a
// two-point curve from (0, 0) to (1, 1), but not a longer one. Otherwise points are compared in
// order, without comparing the shapes they draw.
bool curvesEqual(const QVector<QPointF> &a, const QVector<QPointF> &b)
{
    // Reads two points unconditionally, so callers check for size 2 first.
    auto isIdentity = [](const QVector<QPointF> &c) {
        return RecordCompare::near(c[0], QPointF(0.0, 0.0)) && RecordCompare::near(c[1], QPointF(1.0, 1.0));
    };

    if (a.size() < 2 && b.size() < 2)
        return true;
    if (a.size() == 2 && b.size() < 2)
        return isIdentity(a);
    if (b.size() == 2 && a.size() < 2)
        return isIdentity(b);
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (!RecordCompare::near(a[i], b[i]))
            return false;
    }
    return true;
}

CurvePreset::CurvePreset()
    : rgb(identityCurve()), r(identityCurve()), g(identityCurve()), b(identityCurve())
{
}

void CurvePreset::blend(const CurvePreset &a, const CurvePreset &b, CurvePreset &out, float t)
{
    // Each channel is computed into a new vector before it is assigned, so out may be the same
    // object as a or b.
    for (const CurveKeys &keys : curveKeys)
        out.*keys.member = blendCurve(a.*keys.member, b.*keys.member, t);
}

bool CurvePreset::isEqual(const CurvePreset &other) const
{
    return curvesEqual(rgb, other.rgb) && curvesEqual(r, other.r) && curvesEqual(g, other.g)
        && curvesEqual(b, other.b);
}

void CurvePreset::toJson(QJsonObject &json, const CurvePreset &preset, const QString &prefix)
{
    for (const CurveKeys &keys : curveKeys) {
        QJsonArray xs;
        QJsonArray ys;
        for (const QPointF &point : preset.*keys.member) {
            xs.append(point.x());
            ys.append(point.y());
        }
        json.insert(curveKey(prefix, keys.name, ".x"), xs);
        json.insert(curveKey(prefix, keys.name, ".y"), ys);
    }
}

void CurvePreset::jsonToEffect(const QJsonObject &json, CurvePreset &preset, const QString &prefix)
{
    // The rgb key stands for the whole group: without it the preset is untouched, with it all four
    // channels are replaced.
    if (!json.contains(curveKey(prefix, "rgb", ".x")))
        return;
    for (const CurveKeys &keys : curveKeys) {
        const QJsonArray xs = json.value(curveKey(prefix, keys.name, ".x")).toArray();
        const QJsonArray ys = json.value(curveKey(prefix, keys.name, ".y")).toArray();
        QVector<QPointF> &curve = preset.*keys.member;
        curve.clear();
        // Tested before anything is reserved. The channel falls back to the identity and the
        // remaining channels are still read.
        if (xs.size() > MaxPointCount) {
            TLOG_ERROR << "Curve point count out of range:" << curveKey(prefix, keys.name, ".x") << xs.size();
            curve = identityCurve();
            continue;
        }
        curve.reserve(xs.size());
        // x decides the number of points; a missing or non-numeric y reads as 0, and surplus y
        // values are ignored.
        for (int i = 0; i < xs.size(); ++i)
            curve.append(QPointF(xs.at(i).toDouble(0.0), i < ys.size() ? ys.at(i).toDouble(0.0) : 0.0));
        keepInRange(curve);
    }
}

void CurvePreset::toMap(QMap<QString, QVariant> &map, const CurvePreset &preset, const QString &prefix)
{
    for (const CurveKeys &keys : curveKeys) {
        const QVector<QPointF> &curve = preset.*keys.member;
        map.insert(curveKey(prefix, keys.name, ".size"), curve.size());
        for (int i = 0; i < curve.size(); ++i)
            map.insert(pointKey(prefix, keys.name, i), curve.at(i));
    }
}

void CurvePreset::fromMap(const QMap<QString, QVariant> &map, CurvePreset &preset, const QString &prefix)
{
    if (!map.contains(curveKey(prefix, "rgb", ".size")))
        return;
    for (const CurveKeys &keys : curveKeys) {
        const QString sizeKey = curveKey(prefix, keys.name, ".size");
        // A channel without a size key reads as 0 and ends up empty, which buildCurveLut renders
        // as the identity.
        const int count = map.value(sizeKey).toInt();
        QVector<QPointF> &curve = preset.*keys.member;
        // Checked before the resize, so a corrupt count cannot set the size of the allocation or
        // the length of the loop.
        if (count < 0 || count > MaxPointCount) {
            TLOG_ERROR << "Curve point count out of range:" << sizeKey << count;
            curve = identityCurve();
            continue;
        }
        curve.resize(count);
        for (int i = 0; i < count; ++i)
            curve[i] = map.value(pointKey(prefix, keys.name, i)).toPointF();
    }
}
