/*
 * Walks two names in step, comparing digit runs by value and other characters case-folded; sort()
 * orders a list with that comparison.
 */
#include "engine/loaders/naturalorder.h"

#include <algorithm>

namespace {
// ASCII digits only, so digits of other scripts compare as ordinary characters.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
}

namespace NaturalOrder {

int compare(const QString &a, const QString &b)
{
    int i = 0;
    int j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Leading zeros do not count; then the longer run is the larger number.
            while (i < a.size() - 1 && a[i] == QLatin1Char('0') && isDigit(a[i + 1]))
                ++i;
            while (j < b.size() - 1 && b[j] == QLatin1Char('0') && isDigit(b[j + 1]))
                ++j;
            int ei = i;
            int ej = j;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            // Without leading zeros, more digits mean a larger number: 12 beats 9 by run length.
            // Nothing is converted to an integer, so long runs cannot overflow.
            if (ei - i != ej - j)
                return (ei - i) - (ej - j);
            for (; i < ei; ++i, ++j)
                if (a[i] != b[j])
                    return a[i].unicode() - b[j].unicode();
            continue;
        }
        const QChar ca = a[i].toCaseFolded();
        const QChar cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca.unicode() - cb.unicode();
        ++i;
        ++j;
    }
    // A name that is the beginning of the other comes first.
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Reached by pairs such as "a01" and "a1" or "A" and "a".
    return QString::compare(a, b);
}

void sort(QStringList &names)
{
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &x, const QString &y) { return compare(x, y) < 0; });
}

} // namespace NaturalOrder
