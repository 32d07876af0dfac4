#pragma once
// Element counts of the flat document map, checked against the keys present.
#include "logging.h"

#include <QString>
#include <QVariantMap>

namespace MapCount {

// The count stored under sizeKey (0 when absent), or -1 when it is negative,
// larger than the map or when one of the element keys elementKey(0..count-1)
// is missing; a refused count is logged.
template <class KeyFn>
int bounded(const QVariantMap &map, const QString &sizeKey, KeyFn elementKey)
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

} // namespace MapCount
