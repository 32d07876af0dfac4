#pragma once
// Tone curves of a document: the master curve and one curve per channel, each
// a list of control points in the unit square, turned into byte tables and
// drawable polylines through a natural cubic spline.
#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QPointF>
#include <QString>
#include <QVariant>
#include <QVector>

// One cubic piece a + b*t + c*t^2 + d*t^3 with t = X - x.
struct SplineSegment {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
    float x = 0.0f;
};

// One segment per interval of the curve (none for fewer than two points).
QVector<SplineSegment> naturalSplineSegments(const QVector<QPointF> &curve);

// Resizes lut to len entries (len >= 2) and fills it with the curve scaled to
// 0..len-1, every entry clamped into that range. Callers pass curves of at
// least two points; a single point gives a flat table, no point an identity.
void buildCurveLut(const QVector<QPointF> &curve, QByteArray &lut, int len);

// Resizes out to n points on the spline, from the first to the last point.
void sampleCurve(const QVector<QPointF> &curve, QVector<QPointF> &out, int n);

// True when the curves count as the same curve (points within 1e-12; fewer
// than two points counts as the identity).
bool curvesEqual(const QVector<QPointF> &a, const QVector<QPointF> &b);

class CurvePreset
{
public:
    CurvePreset();  // four identity curves

    QVector<QPointF> rgb;  // master curve, applied after the channel curves
    QVector<QPointF> r;
    QVector<QPointF> g;
    QVector<QPointF> b;

    // out = (1 - t) * a + t * b, point by point in each curve. Curves with
    // fewer than two points count as the identity; where the point counts of
    // a and b differ, b is sampled at a's x positions.
    static void blend(const CurvePreset &a, const CurvePreset &b, CurvePreset &out, float t);

    bool isEqual(const CurvePreset &other) const;

    static void toJson(QJsonObject &json, const CurvePreset &preset, const QString &prefix = QString());
    static void jsonToEffect(const QJsonObject &json, CurvePreset &preset, const QString &prefix = QString());

    static void toMap(QMap<QString, QVariant> &map, const CurvePreset &preset, const QString &prefix = QString());
    static void fromMap(const QMap<QString, QVariant> &map, CurvePreset &preset, const QString &prefix = QString());

    static constexpr int MaxPointCount = 256;  // largest point count fromMap accepts
};
