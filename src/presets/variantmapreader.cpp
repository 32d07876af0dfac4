#include "presets/variantmapreader.h"

#include <cmath>

namespace VariantMapReader {

namespace {
bool inLimit(double v, double limit) { return std::isfinite(v) && std::fabs(v) <= limit; }
}

Read readInt(const QMap<QString, QVariant> &map, const QString &key, int &out, int lo, int hi)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return Read::Missing;
    const QVariant &v = it.value();
    double d = 0;
    bool ok = false;
    switch (v.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QString:
        d = v.toDouble(&ok);
        break;
    default:
        break;
    }
    if (!ok || !std::isfinite(d) || d != std::trunc(d))
        return Read::Bad;
    out = int(d < lo ? lo : d > hi ? hi : d);
    return Read::Ok;
}

Read readFloat(const QMap<QString, QVariant> &map, const QString &key, float &out, double limit)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return Read::Missing;
    const QVariant &v = it.value();
    const int type = v.userType();
    if (type != QMetaType::Float && type != QMetaType::Double && type != QMetaType::Int)
        return Read::Bad;
    const double d = v.toDouble();
    if (!inLimit(d, limit))
        return Read::Bad;
    out = float(d);
    return Read::Ok;
}

Read readPoint(const QMap<QString, QVariant> &map, const QString &key, QPointF &out, double limit)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return Read::Missing;
    const QVariant &v = it.value();
    if (v.userType() != QMetaType::QPointF && v.userType() != QMetaType::QPoint)
        return Read::Bad;
    const QPointF p = v.toPointF();
    if (!inLimit(p.x(), limit) || !inLimit(p.y(), limit))
        return Read::Bad;
    out = p;
    return Read::Ok;
}

Read readString(const QMap<QString, QVariant> &map, const QString &key, QString &out)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return Read::Missing;
    if (it.value().userType() != QMetaType::QString)
        return Read::Bad;
    out = it.value().toString();
    return Read::Ok;
}

}
