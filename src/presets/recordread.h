#pragma once
// Checked reading of record fields from the document key map and from effect JSON.
// Every reader returns true when the key is absent (the target keeps its value) or
// holds a well-formed value (stored into the target); a present but malformed value
// returns false, leaves the target alone and writes one log line naming the key.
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

// Reads the element count of a list stored under listKey + ".size". The count must be a
// whole number from 0 to cap, and every element below it must have at least one key
// (listKey + "[" + i + "]." …) in the map, so a count never exceeds the data present.
// The size key must be present (callers test for it first).
bool mapCount(const QVariantMap &map, const QString &listKey, int cap, int &count);

// Effect JSON (messages start with "Loading from json: ").
bool jsonInt(const QJsonObject &obj, const QString &key, int &out);
bool jsonChannel(const QJsonObject &obj, const QString &key, uint8_t &out);
bool jsonColor(const QJsonObject &obj, const QString &key, rgb8 &out); // key + ".r", ".g", ".b"
bool jsonFloat(const QJsonObject &obj, const QString &key, float &out);
bool jsonBool(const QJsonObject &obj, const QString &key, bool &out);
bool jsonString(const QJsonObject &obj, const QString &key, QString &out);

} // namespace RecordRead
