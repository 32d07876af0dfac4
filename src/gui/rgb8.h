#pragma once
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
