#pragma once
#include <QCryptographicHash>
#include <QString>

// Settings key of a text shown once: MD5 of its UTF-8 bytes, 32 lower-case hex digits.
inline QString rememberKey(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}
