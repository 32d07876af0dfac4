#include "presets/variantstream.h"

#include <QByteArray>
#include <QIODevice>

namespace VariantStream {

namespace {

// The stream numbers some types differently from QMetaType (and by version), so the
// id of each accepted type is taken from the stream itself.
quint32 streamTypeId(int type, int version)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(version);
    out << QVariant(type, nullptr);
    QDataStream in(bytes);
    in.setVersion(version);
    quint32 id = 0;
    in >> id;
    return id;
}

// Smallest entry: an empty key (4 bytes), a type id (4) and a one-byte value.
constexpr qint64 MinEntryBytes = 9;

} // namespace

qint64 bytesLeft(const QDataStream &in)
{
    const QIODevice *device = in.device();
    if (!device)
        return 0;
    return device->isSequential() ? device->bytesAvailable() : device->size() - device->pos();
}

bool readMap(QDataStream &in, const QVector<int> &types, quint32 maxEntries, QVariantMap &map)
{
    const int version = in.version();
    QVector<quint32> ids;
    ids.reserve(types.size());
    for (int type : types)
        ids.append(streamTypeId(type, version));

    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || count > maxEntries || qint64(count) * MinEntryBytes > bytesLeft(in))
        return false;
    // From the Qt 4.2 format on, every value carries a null flag after its type.
    const bool nullFlag = version >= QDataStream::Qt_4_2;
    QVariantMap read;
    for (quint32 i = 0; i < count; ++i) {
        QString key;
        quint32 streamType = 0;
        in >> key >> streamType;
        const int at = ids.indexOf(streamType);
        if (in.status() != QDataStream::Ok || at < 0 || read.contains(key))
            return false;
        if (nullFlag) {
            qint8 isNull = 0;
            in >> isNull;
        }
        QVariant value(types.at(at), nullptr);
        if (!QMetaType::load(in, types.at(at), value.data()) || in.status() != QDataStream::Ok)
            return false;
        read.insert(key, value);
    }
    map = read;
    return true;
}

} // namespace VariantStream
