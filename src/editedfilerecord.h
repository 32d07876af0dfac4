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

    // Index stream: a count, then per record a map with "hash", "modified" and "saved".
    // readIndex leaves records unchanged and returns false on a damaged or oversized stream.
    static bool readIndex(QIODevice &device, QList<EditedFileRecord> &records);
    static bool writeIndex(QIODevice &device, const QList<EditedFileRecord> &records);
    // A hash names a folder only when it is 32 lower-case hexadecimal characters.
    static bool isValidHash(const QString &hash);
};
