#pragma once
// Seeded value noise shared by the generators of procedural pictures.
#include <cmath>
#include <cstdint>

namespace Procedural {

inline float hash(int x, int y, int seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xffffff) / float(0xffffff);
}

inline float smooth(float t) { return t * t * (3 - 2 * t); }

// Value noise in 0..1 with features about cell pixels wide.
inline float noise(float x, float y, float cell, int seed)
{
    x /= cell;
    y /= cell;
    const int ix = int(std::floor(x));
    const int iy = int(std::floor(y));
    const float fx = smooth(x - float(ix));
    const float fy = smooth(y - float(iy));
    const float a = hash(ix, iy, seed), b = hash(ix + 1, iy, seed);
    const float c = hash(ix, iy + 1, seed), d = hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Several octaves of noise, halving the cell each time; 0..1.
inline float fbm(float x, float y, float cell, int octaves, int seed)
{
    float sum = 0, weight = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * noise(x, y, cell, seed + i * 17);
        total += weight;
        weight *= 0.5f;
        cell *= 0.5f;
    }
    return sum / total;
}

} // namespace Procedural

using Procedural::fbm;
using Procedural::hash;
using Procedural::noise;
using Procedural::smooth;
