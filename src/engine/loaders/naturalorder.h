#pragma once
// Name order with numbers compared by value ("2 b" before "10 a"), independent
// of the locale's collation. The library loaders sort their file lists with it.
#include <QString>
#include <QStringList>

// Negative, zero or positive like QString::compare: runs of digits compare as
// numbers, other characters case-insensitively; equal names fall back to the
// plain comparison so the order is total.
namespace NaturalOrder {
int compare(const QString &a, const QString &b);
void sort(QStringList &names);
}
