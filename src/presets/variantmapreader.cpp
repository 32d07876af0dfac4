/*
 * Reads typed values from a variant map and reports Ok, Missing or Bad. Each reader hands readKey
 * a converter for its type, and readKey does the lookup and stores the result only on success. A
 * caller can therefore put a default in out and still have it after Missing or Bad.
 */
#include "presets/variantmapreader.h"

#include "presets/recordread.h"

#include <cmath>

namespace VariantMapReader {

namespace {

// Looks key up; a value that convert accepts is stored, anything else leaves out alone.
template <class T, class Convert>
Read readKey(const QMap<QString, QVariant> &map, const QString &key, T &out, Convert convert)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return Read::Missing;
    // The converter gets a copy, so anything it writes before failing does not reach out.
    T v = out;
    if (!convert(it.value(), v))
        return Read::Bad;
    out = v;
    return Read::Ok;
}

} // namespace

Read readInt(const QMap<QString, QVariant> &map, const QString &key, int &out, int lo, int hi)
{
    return readKey(map, key, out, [lo, hi](const QVariant &v, int &n) {
        double d = 0;
        bool ok = false;
        // Types not listed, bool among them, leave ok false and come back as Bad. Text passes if
        // it parses as a whole number.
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
            return false;
        // Limiting comes before the cast because converting a double outside the range of int is
        // undefined. With limits 0 and 100, 250 gives 100.
        n = int(d < lo ? lo : d > hi ? hi : d);
        return true;
    });
}

Read readFloat(const QMap<QString, QVariant> &map, const QString &key, float &out, double limit)
{
    return readKey(map, key, out, [limit](const QVariant &v, float &f) {
        const int type = v.userType();
        // Stricter than readInt: text is Bad, and a value beyond limit is refused instead of
        // clamped.
        if (type != QMetaType::Float && type != QMetaType::Double && type != QMetaType::Int)
            return false;
        const double d = v.toDouble();
        if (!std::isfinite(d) || std::fabs(d) > limit)
            return false;
        f = float(d);
        return true;
    });
}

Read readPoint(const QMap<QString, QVariant> &map, const QString &key, QPointF &out, double limit)
{
    return readKey(map, key, out, [limit](const QVariant &v, QPointF &p) { return RecordRead::valuePoint(v, p, limit); });
}

Read readString(const QMap<QString, QVariant> &map, const QString &key, QString &out)
{
    return readKey(map, key, out, RecordRead::valueString);
}

}
