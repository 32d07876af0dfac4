#pragma once
// The effect strength: an effect's edit state turned toward neutral by a factor.
#include "presets/preset.h"

// effect at strength t (0 neutral .. 1 full): every value an effect moves away from
// neutral is scaled by t (integers truncated toward zero), everything else is taken
// from effect. baseEffect decides only whether per-face values are scaled: they are
// when its per-face list is not empty.
Preset blendEffect(const Preset &effect, const Preset &baseEffect, float t);

// Takes an effect's sharpening radii (unsharp mask and graduated regions) from
// the 5000-pixel reference to a photo of size.
void scaleSharpening(Preset &preset, const QSize &size);
// The reverse: a photo's own sharpening radii taken to the 5000-pixel reference,
// as an effect file stores them.
void unscaleSharpening(Preset &preset, const QSize &size);
