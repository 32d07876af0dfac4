#pragma once
// The temperature and tint that make one sampled colour neutral: every pair of
// -100..100 is tried with the white-balance correction of the renderer, and
// the first pair whose result lies nearest to grey wins.
#include "gui/widgets/rgb8.h"

struct WhiteBalancePick
{
    int temperature = 0;
    int tint = 0;
};

WhiteBalancePick searchNeutralWhiteBalance(rgb8 sample);
