#pragma once
// Judging the restoration on the photographs listed in restorephotos.txt: a clean photo must
// come back nearly untouched, a damaged one closer to the clean one inside the damage and
// untouched away from it; a simple known method (top-hat and black-hat threshold, then
// Telea inpainting) gives the floor for the inside.
#include "restore/restoremodel.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace RestoreEval {

// The photos (paths under the fixtures folder) of one half of the list.
QStringList photos(const QString &listFile, bool heldOut);

// The photo restored with the model on threads threads (0: every core), as RGBA8888 with the
// photo's alpha; a null image when restore fails.
QImage restored(const QImage &photo, const PhotoRestore::Model &model, int threads = 0);

// The damaged photo with the top-hat/black-hat mask filled by Telea inpainting.
QImage baseline(const QImage &damaged);

// Grayscale8 mask of the pixels at least distance pixels from every pixel set in mask.
QImage farFrom(const QImage &mask, int distance);

// Share of the pixels whose channels all differ by at most levels.
double shareWithin(const QImage &a, const QImage &b, int levels);

struct Clean
{
    double psnr = 0.0;
    double within8 = 0.0; // share of pixels within 8 levels
};

struct Damaged
{
    double grain = 0.0;
    double inBefore = 0.0, inAfter = 0.0, inBaseline = 0.0; // inside the damage, dB
    double far = 0.0;                                        // 4 px or more from it, dB
    double gain() const { return inAfter - inBefore; }
    double baselineGain() const { return inBaseline - inBefore; }
};

// Every kind of damage at once, on the photo as it is, without and with film grain.
constexpr double Grains[] = {0.0, 2.0};
constexpr int FarDistance = 4;

Clean judgeClean(const QImage &clean, const PhotoRestore::Model &model);
Damaged judgeDamaged(const QImage &clean, const QString &name, double grain, const PhotoRestore::Model &model);

} // namespace RestoreEval
