#pragma once
// The random gradients of the film grain: 256 x 256 cells of two bytes from a generator
// of our own, read by the CPU renderer and uploaded as the view's noise texture, so both
// draw the same grain.
#include <cstdint>
#include <random>
#include <vector>

namespace GrainNoise {
constexpr int Side = 256;

// Row after row, two bytes a cell.
inline const std::vector<uint8_t> &table()
{
    static const std::vector<uint8_t> bytes = [] {
        std::minstd_rand random(0x5eed);
        std::vector<uint8_t> b(size_t(Side) * Side * 2);
        for (uint8_t &v : b)
            v = uint8_t(random() & 0xff);
        return b;
    }();
    return bytes;
}

// Cells the table is read shifted by, along both axes, for a grain seed of 0..1.
inline int shift(float seed)
{
    return int(seed * 255.0f);
}
} // namespace GrainNoise
