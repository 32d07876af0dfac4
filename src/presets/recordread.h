#pragma once
// Checked reading of record fields from the document key map and from effect JSON,
// and the checks of stored element counts.
// Every typed reader returns true when the key is absent (the target keeps its value) or
// holds a well-formed value (stored into the target); a present but malformed value
// returns false, leaves the target alone and writes one log line naming the key.
// Colour channels are the exception: a whole number keeps its low 8 bits and any other
// value reads as 0 (logged); they never fail.
#include "core/logging.h"

#include <QJsonObject>
#include <QPointF>
#include <QString>
#include <QVariantMap>
#include <cstdint>

struct rgb8;

namespace RecordRead {

// Document key map.
bool mapInt(const QVariantMap &map, const QString &key, int &out);
bool mapChannel(const QVariantMap &map, const QString &key, uint8_t &out);
bool mapColor(const QVariantMap &map, const QString &key, rgb8 &out); // key + ".r", ".g", ".b"
bool mapFloat(const QVariantMap &map, const QString &key, float &out);
bool mapBool(const QVariantMap &map, const QString &key, bool &out);
bool mapString(const QVariantMap &map, const QString &key, QString &out);
bool mapPoint(const QVariantMap &map, const QString &key, QPointF &out);

// Element key stem of a list: stem + "[" + index + "]."
QString elementStem(const QString &listKey, int index);

// True when some key of the map starts with prefix.
bool hasKeyWithPrefix(const QVariantMap &map, const QString &prefix);

// The strict count of record lists: reads the element count stored under
// listKey + ".size". The count must be a whole number from 0 to cap, and every element
// below it must have at least one key (listKey + "[" + i + "]." …) in the map, so a
// count never exceeds the data present. The size key must be present (callers test
// for it first).
bool mapCount(const QVariantMap &map, const QString &listKey, int cap, int &count);

// The looser count of paths and curve points: the count stored under sizeKey (0 when
// absent, any value that converts to a number), or -1 when it is negative, larger than
// the map or when one of the exact element keys elementKey(0..count-1) is missing; a
// refused count is logged.
template <class KeyFn>
int keyedCount(const QVariantMap &map, const QString &sizeKey, KeyFn elementKey)
{
    bool ok = true;
    const QVariant v = map.value(sizeKey);
    const qlonglong count = v.isValid() ? v.toLongLong(&ok) : 0;
    if (!ok || count < 0 || count > map.size()) {
        TLOG_ERROR << "Loading from file: bad count" << sizeKey << v.toString();
        return -1;
    }
    for (int i = 0; i < int(count); ++i) {
        if (!map.contains(elementKey(i))) {
            TLOG_ERROR << "Loading from file: missing element" << elementKey(i);
            return -1;
        }
    }
    return int(count);
}

// Unlogged checks of one stored value, shared with the bounded readers of
// VariantMapReader: true and out set when the value is of the kind asked for.
bool valueString(const QVariant &v, QString &out);             // a string
bool valuePoint(const QVariant &v, QPointF &out, double limit); // a point, finite, |x| and |y| <= limit

// Effect JSON (messages start with "Loading from json: ").
bool jsonInt(const QJsonObject &obj, const QString &key, int &out);
bool jsonChannel(const QJsonObject &obj, const QString &key, uint8_t &out);
bool jsonColor(const QJsonObject &obj, const QString &key, rgb8 &out); // key + ".r", ".g", ".b"
bool jsonFloat(const QJsonObject &obj, const QString &key, float &out);
bool jsonBool(const QJsonObject &obj, const QString &key, bool &out);
bool jsonString(const QJsonObject &obj, const QString &key, QString &out);

} // namespace RecordRead
