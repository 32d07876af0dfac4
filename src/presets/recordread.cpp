/*
 * Converts loosely typed stored values into checked C++ fields for two sources, a QVariantMap and
 * a QJsonObject. A map or json reader passes its container, a converter and a fault reporter to
 * one shared lookup, which writes the target only after the converter has accepted the value.
 * Colour channels take a separate, forgiving path that replaces a bad value with 0 and carries on.
 * List counts are checked against the keys present before a caller sizes anything by them. No
 * state is kept between calls.
 */
#include "presets/recordread.h"

#include "core/logging.h"
#include "gui/widgets/rgb8.h"

#include <QJsonValue>
#include <cmath>
#include <limits>

namespace RecordRead {
namespace {

// Faults named alike by the map and the JSON readers.
constexpr const char *NotWhole = "is not a whole number";
constexpr const char *NotChannel = "is not a whole number, channel read as 0";
constexpr const char *NotFinite = "is not a finite number";
constexpr const char *NotString = "is not a string";

// Has the same signature as jsonFault, so readKey and readChannel can take either one as their
// fault argument.
void mapFault(const QString &key, const char *what)
{
    TLOG_ERROR << "Loading from file:" << key << what;
}

void jsonFault(const QString &key, const char *what)
{
    qDebug().noquote().nospace() << LogTag::Error << "Loading from json: " << key << ' ' << what;
}

// Bool is left out on purpose of the switch: a stored flag is therefore refused where a number is
// expected, and variantToBool has to test for it separately.
bool isIntegerType(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isRealType(int type) { return type == QMetaType::Double || type == QMetaType::Float; }

// A finite whole number that fits an int.
bool doubleToInt(double d, int &out)
{
    // The range test must come before the cast, because converting an out-of-range double to int
    // is undefined. Both int limits are exact as doubles, so the comparison does not round: 3.0
    // gives 3, while 3.5, NaN and 2147483648.0 are refused.
    if (!std::isfinite(d) || d != std::trunc(d) || d < std::numeric_limits<int>::min()
        || d > std::numeric_limits<int>::max())
        return false;
    out = int(d);
    return true;
}

// A whole number that fits an int, from an integer or an integral real value.
bool variantToInt(const QVariant &v, int &out)
{
    const int type = v.userType();
    if (isIntegerType(type)) {
        // Unsigned 64-bit values are compared while still unsigned. Read as signed,
        // 18446744073709551615 would become -1 and pass the int range test below.
        if (type == QMetaType::ULongLong || type == QMetaType::ULong) {
            const qulonglong u = v.toULongLong();
            if (u > qulonglong(std::numeric_limits<int>::max()))
                return false;
            out = int(u);
            return true;
        }
        const qlonglong n = v.toLongLong();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return false;
        out = int(n);
        return true;
    }
    return isRealType(type) && doubleToInt(v.toDouble(), out);
}

bool doubleToFloat(double d, float &out)
{
    // Only magnitude is checked, not precision: 0.1 is rounded to the nearest float and accepted,
    // while 1e39 is refused because it would not fit a float.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
        return false;
    out = float(d);
    return true;
}

bool jsonWhole(const QJsonValue &v, int &out) { return v.isDouble() && doubleToInt(v.toDouble(), out); }

// Looks key up; absent keeps out, a value that convert accepts is stored, anything
// else is reported through fault.
template <class Container, class T, class Convert, class Fault>
bool readKey(const Container &c, const QString &key, T &out, Convert convert, Fault fault, const char *what)
{
    const auto it = c.constFind(key);
    if (it == c.constEnd())
        return true;
    // Conversion goes into a temporary because some converters, such as jsonToBool, write their
    // output even when they refuse the value. Passing out directly would overwrite the field on
    // failure.
    T v{};
    if (!convert(*it, v)) {
        fault(key, what);
        return false;
    }
    out = v;
    return true;
}

template <class Read>
bool readColor(const QString &key, rgb8 &out, Read channel)
{
    // Starts from the current colour, so a channel whose key is absent keeps its value. The three
    // channels are stored together at the end.
    rgb8 c = out;
    if (!channel(key + QLatin1String(".r"), c.r) || !channel(key + QLatin1String(".g"), c.g)
        || !channel(key + QLatin1String(".b"), c.b))
        return false;
    out = c;
    return true;
}

// A colour channel keeps the low 8 bits of a whole number; any other value reads as 0
// (logged), and never refuses the record around it.
template <class Container, class ToInt, class Fault>
bool readChannel(const Container &c, const QString &key, uint8_t &out, ToInt toInt, Fault fault)
{
    const auto it = c.constFind(key);
    if (it == c.constEnd())
        return true;
    int n = 0;
    if (!toInt(*it, n)) {
        fault(key, NotChannel);
        n = 0;
    }
    // The mask wraps instead of clamping: 300 becomes 44, 256 becomes 0 and -1 becomes 255.
    out = uint8_t(n & 0xFF);
    return true;
}

// Integers are accepted beside real values, since a whole setting may have been stored as an int.
// Strings and flags are refused although QVariant could convert them.
bool variantToFloat(const QVariant &v, float &out)
{
    const int type = v.userType();
    return (isRealType(type) || isIntegerType(type)) && doubleToFloat(v.toDouble(), out);
}

// Accepts a real flag or an integer, where any nonzero number means true. The integer must still
// fit an int, and a real number such as 1.0 is refused.
bool variantToBool(const QVariant &v, bool &out)
{
    const int type = v.userType();
    int n = 0;
    if (type == QMetaType::Bool)
        out = v.toBool();
    else if (isIntegerType(type) && variantToInt(v, n))
        out = n != 0;
    else
        return false;
    return true;
}


bool variantToPoint(const QVariant &v, QPointF &out)
{
    // An infinite limit switches off the bound on size only; valuePoint tests for finite
    // coordinates first, so infinity and NaN are still refused.
    return valuePoint(v, out, std::numeric_limits<double>::infinity());
}

bool jsonToFloat(const QJsonValue &v, float &out) { return v.isDouble() && doubleToFloat(v.toDouble(), out); }

bool jsonToBool(const QJsonValue &v, bool &out)
{
    out = v.toBool();
    return v.isBool();
}

bool jsonToString(const QJsonValue &v, QString &out)
{
    out = v.toString();
    return v.isString();
}

} // namespace

bool valueString(const QVariant &v, QString &out)
{
    if (v.userType() != QMetaType::QString)
        return false;
    out = v.toString();
    return true;
}

// Takes both point types, widening an integer QPoint to QPointF. The limit is inclusive: with
// limit 10, x = 10 passes and x = 10.5 is refused. On refusal out is not written.
bool valuePoint(const QVariant &v, QPointF &out, double limit)
{
    const int type = v.userType();
    if (type != QMetaType::QPointF && type != QMetaType::QPoint)
        return false;
    const QPointF p = v.toPointF();
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || std::fabs(p.x()) > limit || std::fabs(p.y()) > limit)
        return false;
    out = p;
    return true;
}

bool mapInt(const QVariantMap &map, const QString &key, int &out)
{
    return readKey(map, key, out, variantToInt, mapFault, NotWhole);
}

bool mapChannel(const QVariantMap &map, const QString &key, uint8_t &out)
{
    return readChannel(map, key, out, variantToInt, mapFault);
}

bool mapColor(const QVariantMap &map, const QString &key, rgb8 &out)
{
    return readColor(key, out, [&](const QString &k, uint8_t &c) { return mapChannel(map, k, c); });
}

bool mapFloat(const QVariantMap &map, const QString &key, float &out)
{
    return readKey(map, key, out, variantToFloat, mapFault, NotFinite);
}

bool mapBool(const QVariantMap &map, const QString &key, bool &out)
{
    return readKey(map, key, out, variantToBool, mapFault, "is not a flag");
}

bool mapString(const QVariantMap &map, const QString &key, QString &out)
{
    return readKey(map, key, out, valueString, mapFault, NotString);
}

bool mapPoint(const QVariantMap &map, const QString &key, QPointF &out)
{
    return readKey(map, key, out, variantToPoint, mapFault, "is not a finite point");
}

// For list key "a" and index 3 the stem is "a[3].". The closing bracket and dot keep element 1
// from matching the keys of element 10.
QString elementStem(const QString &listKey, int index)
{
    return listKey + QLatin1Char('[') + QString::number(index) + QLatin1String("].");
}

bool hasKeyWithPrefix(const QVariantMap &map, const QString &prefix)
{
    // The map is sorted by key, so keys sharing a prefix lie side by side and lowerBound lands on
    // the first of them. One lookup therefore decides the answer without a scan.
    const auto it = map.lowerBound(prefix);
    return it != map.constEnd() && it.key().startsWith(prefix);
}

bool mapCount(const QVariantMap &map, const QString &listKey, int cap, int &count)
{
    const QString sizeKey = listKey + QLatin1String(".size");
    const auto it = map.constFind(sizeKey);
    int n = 0;
    // Unlike the field readers, an absent size key is a failure here, reported the same way as a
    // malformed count.
    if (it == map.constEnd() || !variantToInt(*it, n)) {
        mapFault(sizeKey, NotWhole);
        return false;
    }
    // Bounding the count by the map size keeps a huge stored number from driving the loop below,
    // even when cap is generous.
    if (n < 0 || n > cap || n > map.size()) {
        mapFault(sizeKey, "is out of range");
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!hasKeyWithPrefix(map, elementStem(listKey, i))) {
            mapFault(sizeKey, "counts elements that the file does not hold");
            return false;
        }
    }
    // Written last, so a refused list leaves the caller's count as it was.
    count = n;
    return true;
}

bool jsonInt(const QJsonObject &obj, const QString &key, int &out)
{
    // JSON has one number type, read as double, so 5 and 5.0 both give 5 and 5.5 is refused.
    return readKey(obj, key, out, jsonWhole, jsonFault, NotWhole);
}

bool jsonChannel(const QJsonObject &obj, const QString &key, uint8_t &out)
{
    return readChannel(obj, key, out, jsonWhole, jsonFault);
}

bool jsonColor(const QJsonObject &obj, const QString &key, rgb8 &out)
{
    return readColor(key, out, [&](const QString &k, uint8_t &c) { return jsonChannel(obj, k, c); });
}

bool jsonFloat(const QJsonObject &obj, const QString &key, float &out)
{
    return readKey(obj, key, out, jsonToFloat, jsonFault, NotFinite);
}

bool jsonBool(const QJsonObject &obj, const QString &key, bool &out)
{
    return readKey(obj, key, out, jsonToBool, jsonFault, "is not a boolean");
}

bool jsonString(const QJsonObject &obj, const QString &key, QString &out)
{
    return readKey(obj, key, out, jsonToString, jsonFault, NotString);
}

} // namespace RecordRead
