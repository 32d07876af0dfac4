#pragma once
// Float to int conversion for values that may come from files.
#include <cmath>
#include <limits>

namespace FloatCast {

// Truncates toward zero like a cast, but gives 0 for NaN and clamps values an
// int cannot hold (half the int range, so that sums of two stay defined).
inline int truncInt(float v)
{
    if (std::isnan(v))
        return 0;
    constexpr float lo = float(std::numeric_limits<int>::min() / 2);
    constexpr float hi = float(std::numeric_limits<int>::max() / 2);
    return int(v < lo ? lo : v > hi ? hi : v);
}

} // namespace FloatCast
