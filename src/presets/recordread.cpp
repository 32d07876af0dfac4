#include "presets/recordread.h"

#include "gui/rgb8.h"
#include "logging.h"

#include <QJsonValue>
#include <cmath>
#include <limits>

namespace RecordRead {
namespace {

void mapFault(const QString &key, const char *what)
{
    TLOG_ERROR << "Loading from file:" << key << what;
}

void jsonFault(const QString &key, const char *what)
{
    qDebug().noquote().nospace() << LogTag::Error << "Loading from json: " << key << ' ' << what;
}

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

// A whole number that fits an int, from an integer or an integral real value.
bool variantToInt(const QVariant &v, int &out)
{
    const int type = v.userType();
    if (isIntegerType(type)) {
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
    if (isRealType(type)) {
        const double d = v.toDouble();
        if (!std::isfinite(d) || d != std::trunc(d) || d < std::numeric_limits<int>::min()
            || d > std::numeric_limits<int>::max())
            return false;
        out = int(d);
        return true;
    }
    return false;
}

bool doubleToFloat(double d, float &out)
{
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
        return false;
    out = float(d);
    return true;
}

bool jsonWhole(const QJsonValue &v, int &out)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || d < std::numeric_limits<int>::min()
        || d > std::numeric_limits<int>::max())
        return false;
    out = int(d);
    return true;
}

} // namespace

bool mapInt(const QVariantMap &map, const QString &key, int &out)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return true;
    int v = 0;
    if (!variantToInt(*it, v)) {
        mapFault(key, "is not a whole number");
        return false;
    }
    out = v;
    return true;
}

bool mapChannel(const QVariantMap &map, const QString &key, uint8_t &out)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return true;
    int v = 0;
    if (!variantToInt(*it, v) || v < 0 || v > 255) {
        mapFault(key, "is not a colour channel 0..255");
        return false;
    }
    out = uint8_t(v);
    return true;
}

bool mapColor(const QVariantMap &map, const QString &key, rgb8 &out)
{
    rgb8 c = out;
    if (!mapChannel(map, key + QLatin1String(".r"), c.r) || !mapChannel(map, key + QLatin1String(".g"), c.g)
        || !mapChannel(map, key + QLatin1String(".b"), c.b))
        return false;
    out = c;
    return true;
}

bool mapFloat(const QVariantMap &map, const QString &key, float &out)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return true;
    float v = 0;
    const int type = it->userType();
    if (!(isRealType(type) || isIntegerType(type)) || !doubleToFloat(it->toDouble(), v)) {
        mapFault(key, "is not a finite number");
        return false;
    }
    out = v;
    return true;
}

bool mapBool(const QVariantMap &map, const QString &key, bool &out)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return true;
    const int type = it->userType();
    if (type == QMetaType::Bool) {
        out = it->toBool();
        return true;
    }
    int v = 0;
    if (isIntegerType(type) && variantToInt(*it, v)) {
        out = v != 0;
        return true;
    }
    mapFault(key, "is not a flag");
    return false;
}

bool mapString(const QVariantMap &map, const QString &key, QString &out)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return true;
    if (it->userType() != QMetaType::QString) {
        mapFault(key, "is not a string");
        return false;
    }
    out = it->toString();
    return true;
}

bool mapPoint(const QVariantMap &map, const QString &key, QPointF &out)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return true;
    const int type = it->userType();
    if (type != QMetaType::QPointF && type != QMetaType::QPoint) {
        mapFault(key, "is not a point");
        return false;
    }
    const QPointF p = it->toPointF();
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) {
        mapFault(key, "is not a finite point");
        return false;
    }
    out = p;
    return true;
}

QString elementStem(const QString &listKey, int index)
{
    return listKey + QLatin1Char('[') + QString::number(index) + QLatin1String("].");
}

bool mapCount(const QVariantMap &map, const QString &listKey, int cap, int &count)
{
    const QString sizeKey = listKey + QLatin1String(".size");
    const auto it = map.constFind(sizeKey);
    int n = 0;
    if (it == map.constEnd() || !variantToInt(*it, n)) {
        mapFault(sizeKey, "is not a whole number");
        return false;
    }
    if (n < 0 || n > cap || n > map.size()) {
        mapFault(sizeKey, "is out of range");
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const QString stem = elementStem(listKey, i);
        const auto e = map.lowerBound(stem);
        if (e == map.constEnd() || !e.key().startsWith(stem)) {
            mapFault(sizeKey, "counts elements that the file does not hold");
            return false;
        }
    }
    count = n;
    return true;
}

bool jsonInt(const QJsonObject &obj, const QString &key, int &out)
{
    const auto it = obj.constFind(key);
    if (it == obj.constEnd())
        return true;
    int v = 0;
    if (!jsonWhole(it.value(), v)) {
        jsonFault(key, "is not a whole number");
        return false;
    }
    out = v;
    return true;
}

bool jsonChannel(const QJsonObject &obj, const QString &key, uint8_t &out)
{
    const auto it = obj.constFind(key);
    if (it == obj.constEnd())
        return true;
    int v = 0;
    if (!jsonWhole(it.value(), v) || v < 0 || v > 255) {
        jsonFault(key, "is not a colour channel 0..255");
        return false;
    }
    out = uint8_t(v);
    return true;
}

bool jsonColor(const QJsonObject &obj, const QString &key, rgb8 &out)
{
    rgb8 c = out;
    if (!jsonChannel(obj, key + QLatin1String(".r"), c.r) || !jsonChannel(obj, key + QLatin1String(".g"), c.g)
        || !jsonChannel(obj, key + QLatin1String(".b"), c.b))
        return false;
    out = c;
    return true;
}

bool jsonFloat(const QJsonObject &obj, const QString &key, float &out)
{
    const auto it = obj.constFind(key);
    if (it == obj.constEnd())
        return true;
    float v = 0;
    if (!it.value().isDouble() || !doubleToFloat(it.value().toDouble(), v)) {
        jsonFault(key, "is not a finite number");
        return false;
    }
    out = v;
    return true;
}

bool jsonBool(const QJsonObject &obj, const QString &key, bool &out)
{
    const auto it = obj.constFind(key);
    if (it == obj.constEnd())
        return true;
    if (!it.value().isBool()) {
        jsonFault(key, "is not a boolean");
        return false;
    }
    out = it.value().toBool();
    return true;
}

bool jsonString(const QJsonObject &obj, const QString &key, QString &out)
{
    const auto it = obj.constFind(key);
    if (it == obj.constEnd())
        return true;
    if (!it.value().isString()) {
        jsonFault(key, "is not a string");
        return false;
    }
    out = it.value().toString();
    return true;
}

} // namespace RecordRead
