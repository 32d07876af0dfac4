#pragma once
// Per-hue-band lightness, saturation and hue shifts of one pixel, as the
// red-eye and sky passes use them.
#include <cstdint>

struct Preset;

struct HueBands {
    static constexpr int Count = 8;
    int start[Count] = {};
    int end[Count] = {};
    int feather[Count] = {};
    int hue[Count] = {};
    int saturation[Count] = {};
    int lightness[Count] = {};
    int bw[Count] = {};
    bool blackAndWhite = false; // only lightness moves, by the bw weights

    // Shifts and ranges from the edit state's bands: start = centre - width,
    // end = centre + width, feather = min(width, feather).
    void fill(const Preset &preset);
};

// Adjusts pixel rgb in place.
void adjustHueBands(const HueBands &bands, uint8_t *rgb);
