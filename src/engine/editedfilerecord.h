#pragma once
// One entry of the index of photographs with a saved edit state.
#include <QDateTime>
#include <QList>
#include <QString>

class QIODevice;

struct EditedFileRecord {
    QDateTime modified; // the photograph's modification time when its state was saved
    QDateTime saved;    // when the state was saved
    QString hash;       // md5Hex of the photograph's path

    // Index stream (data-stream format 7): a count, then per record a map with "hash"
    // (a string) and "modified" and "saved" (date-times). readIndex also takes the format-9
    // files of earlier versions; it leaves records unchanged and returns false on a damaged
    // or oversized stream, or one holding any other key or value type.
    static bool readIndex(QIODevice &device, QList<EditedFileRecord> &records);
    static bool writeIndex(QIODevice &device, const QList<EditedFileRecord> &records);
    // Far more than any user edits in a month; bounds what a damaged index can cost.
    static constexpr quint32 MaxRecords = 100000;
    static constexpr qint64 MaxIndexBytes = qint64(16) * 1024 * 1024;
    // A hash names a folder only when it is 32 lower-case hexadecimal characters.
    static bool isValidHash(const QString &hash);
};
