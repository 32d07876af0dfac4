#pragma once
// Helpers of the records' isEqual: tolerances and the trace of the first difference.
#include "core/logging.h"

#include <QByteArray>
#include <QPointF>

#include <cmath>

namespace RecordCompare {

// Positions and sizes in image units are equal within 1e-12.
inline bool near(double a, double b) { return std::fabs(a - b) <= 1e-12; }
inline bool near(const QPointF &a, const QPointF &b) { return near(a.x(), b.x()) && near(a.y(), b.y()); }

// Angles, sharpening values and other float settings may differ by up to the
// float nearest 0.15.
constexpr float FloatTolerance = 0.15f;

// The difference itself is taken without rounding.
inline bool floatNear(float a, float b) { return std::fabs(double(a) - double(b)) <= double(FloatTolerance); }

// Result of isEqual: true without a differing field, else false after the optional trace
// "<record>::<field>".
inline bool result(const char *record, const char *differs, bool log)
{
    if (!differs)
        return true;
    if (log)
        qDebug() << LogTag::Compare << (QByteArray(record) + "::" + differs).constData();
    return false;
}

}
