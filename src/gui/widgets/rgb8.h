#pragma once
#include <QColor>
#include <QMetaType>
#include <cstdint>

// A colour of three unsigned 8-bit channels: the value type of every colour signal.
struct rgb8 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

inline bool operator==(const rgb8 &a, const rgb8 &b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
inline bool operator!=(const rgb8 &a, const rgb8 &b) { return !(a == b); }

Q_DECLARE_METATYPE(rgb8)

inline QColor toQColor(rgb8 c)
{
    return QColor::fromRgb(c.r, c.g, c.b, 255);
}

inline rgb8 toRgb8(const QColor &c)
{
    return rgb8{uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())};
}

// Makes "rgb8" known by name to queued connections and signal spies.
inline void registerRgb8()
{
    static const int id = qRegisterMetaType<rgb8>("rgb8");
    Q_UNUSED(id);
}
