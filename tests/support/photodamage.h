#pragma once
// Old-photo damage drawn on a clean photograph: thin curved scratches (1 to 2.5 pixels wide, or
// to 3 with Wider; bright or dark), long vertical film scratches, dust and spots (0.8 to 2.8
// pixels in radius, or 1 to 4 with Wider), a fold or crease, and film grain. The mask marks
// every pixel a scratch, a dot or the fold touched.
#include <QImage>

namespace PhotoDamage {

enum Kind { Scratches = 1, Dust = 2, Fold = 4, FilmScratches = 8, Wider = 16 };

struct Damaged
{
    QImage photo; // RGB888, the clean photo's size
    QImage mask;  // Grayscale8, 255 where damage was drawn
};

// kinds: a combination of Kind; grain: standard deviation of the film grain in levels
// (the same on all channels, so a grey photo stays grey); scale: stroke widths and dot
// sizes relative to a photo of about 512 pixels. The same seed draws the same damage.
Damaged damage(const QImage &clean, int kinds, double grain, double scale, quint32 seed);

// Peak signal-to-noise ratio in dB of a against b over the RGB channels of the pixels where
// mask is (inside) or is not (!inside) set; infinity for equal pixels.
double psnr(const QImage &a, const QImage &b, const QImage &mask, bool inside);

} // namespace PhotoDamage
