/*
 * A plain value type for pixel rectangles, with sizes, comparison and debug printing.
 */
#pragma once
#include <QDebug>

// A rectangle of sheet pixels; right and bottom are exclusive.
struct PageRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    // Not clamped: margins that overlap give a negative width, which the layout code tests for.
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const PageRect &o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const PageRect &o) const { return !(*this == o); }
};

inline QDebug operator<<(QDebug d, const PageRect &r)
{
    // Restores the caller's stream settings, so nospace() ends with this function.
    QDebugStateSaver saver(d);
    d.nospace() << "PageRect(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
    return d;
}
