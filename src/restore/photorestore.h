#pragma once
// Restoration of old photographs: finds scratches, creases, dust and spots and fills them,
// calms film grain and JPEG noise, and lifts a faded range and colour cast a little.
// Shared by the restoration module and the restore program.
#include "restore/restoremodel.h"

#include <atomic>
#include <functional>
#include <string>

namespace PhotoRestore {

// Percentage done (0 to 100); called on the calling thread at least every second.
using ProgressFn = std::function<void(int percent)>;

struct Run
{
    // Side of the photo (pixels) at which the model's scratch width holds; the width grows
    // with the photo's longer side beyond it (up to the model's largest width).
    int scratchesSize = 512;
    // Worker threads; 0 uses every core.
    int threads = 0;
    ProgressFn progress;
    // Set from anywhere to stop; restore then returns false within a fraction of a second.
    const std::atomic<bool> *cancel = nullptr;
};

// Largest photo handled, in pixels.
constexpr long long MaxPixels = 1LL << 28;

// Restores a width x height RGBA8888 photo (rows of width x 4 bytes, top row first) from
// source into destination, which must not overlap it. Alpha is copied; a grey photo
// (R = G = B everywhere) stays grey. False with a reason in error on bad input, on
// cancellation or when memory runs out; destination is then undefined.
bool restore(const unsigned char *source, unsigned char *destination, int width, int height, const Model &model,
             const Run &run, std::string &error);

// The filling step of restore alone: the pixels set in mask (width x height bytes, top row
// first) of a width x height RGBA8888 photo are filled from their surroundings as restore fills
// the damage it finds in a photo of that size (scratchesSize as in Run); the rest and alpha are
// copied. False with a reason in error on bad input.
bool fill(const unsigned char *source, const unsigned char *mask, unsigned char *destination, int width, int height,
          const Model &model, int scratchesSize, std::string &error);

} // namespace PhotoRestore
