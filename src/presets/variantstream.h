#pragma once
// Checked reading of a QVariantMap in Qt's data-stream form: only the listed value
// types are taken, counts are bounded by the bytes present, and nothing is read
// that the stream could make us allocate beyond what it holds.
#include <QDataStream>
#include <QVariantMap>
#include <QVector>

namespace VariantStream {

// Reads one map at the stream's version. types lists the QMetaType ids accepted as
// values; a map of more than maxEntries entries, a repeated key, any other value type
// or a stream error fails and leaves map alone.
bool readMap(QDataStream &in, const QVector<int> &types, quint32 maxEntries, QVariantMap &map);

// Bytes left on the stream's device.
qint64 bytesLeft(const QDataStream &in);

} // namespace VariantStream
