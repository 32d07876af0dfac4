#pragma once
// Typed, bounded reads of single values from a saved edit-state map.
#include <QMap>
#include <QPointF>
#include <QString>
#include <QVariant>

namespace VariantMapReader {

enum class Read { Missing, Ok, Bad };

// An integer value (an int, or a string or double holding a whole number), clamped to lo..hi.
Read readInt(const QMap<QString, QVariant> &map, const QString &key, int &out, int lo, int hi);
// A finite float or double within -limit..limit.
Read readFloat(const QMap<QString, QVariant> &map, const QString &key, float &out, double limit);
// A point whose coordinates are finite and within -limit..limit.
Read readPoint(const QMap<QString, QVariant> &map, const QString &key, QPointF &out, double limit);
// A string value.
Read readString(const QMap<QString, QVariant> &map, const QString &key, QString &out);

}
