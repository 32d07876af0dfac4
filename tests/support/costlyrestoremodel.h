#pragma once
// A restoration model file whose every value lies inside its allowed range but which asks
// for about the most work they allow together.
#include <QByteArray>

inline QByteArray costlyRestoreModel()
{
    return "tessaly-restore 1\n"
           "scratch_width 12\nscratch_width_max 31\ncontrast_min 1\ncontrast_factor 0\nnoise_factor 0\n"
           "background_factor 0\nbright_floor 0\ndark_ceiling 255\nchroma_max 255\ngrow_share 0.1\n"
           "line_length 16\nline_cover 0.1\nline_directions 24\nedge_step 10\ndust_size 8\ndust_calm 100\n"
           "mask_grow 8\ninpaint_radius 8\ninpaint_method 1\ndenoise_strength 4\ndenoise_max 40\n"
           "denoise_template 7\ndenoise_search 21\ntone_clip 0.05\ntone_strength 1\ntone_tolerance 0\n"
           "tone_gain_max 4\ncast_strength 1\ncast_tolerance 0\n";
}
