#pragma once
// Tolerances shared by the equality tests of the edit-state records.
#include <cmath>

namespace PresetCompare {

// Angles, sharpening values and other float settings may differ by up to the
// float nearest 0.15; the difference itself is taken without rounding.
inline bool floatNear(float a, float b)
{
    return std::fabs(double(a) - double(b)) <= double(0.15f);
}

} // namespace PresetCompare
