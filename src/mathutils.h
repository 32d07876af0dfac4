#pragma once
#include <cmath>

namespace MathUtils {

// Angles and other float settings count as equal within 0.15 (the float nearest 0.15);
// the difference is taken in double so it is not rounded. NaN is never equal.
inline bool fuzzyCompare(float a, float b)
{
    return std::fabs(double(a) - double(b)) <= double(0.15f);
}

} // namespace MathUtils
