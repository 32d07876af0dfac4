#pragma once
// A face record whose part masks are filled rectangles over an 80 x 80 picture.
#include "presets/records/glamourpreset.h"

#include <QImage>
#include <QRect>

namespace SyntheticFace {
// Part mask rectangles of the synthetic face; the face (0) and tone layer (11) cover the others.
inline QRect partRect(int index)
{
    static const QRect rects[16] = {
        {5, 5, 70, 70},   {10, 40, 20, 15}, {10, 10, 15, 5},  {50, 10, 15, 5},
        {10, 18, 15, 8},  {50, 18, 15, 8},  {10, 30, 15, 6},  {50, 30, 15, 6},
        {30, 60, 20, 8},  {35, 40, 10, 10}, {55, 45, 10, 10}, {5, 5, 70, 70},
        {12, 20, 8, 4},   {52, 20, 8, 4},   {33, 62, 10, 3},  {5, 5, 70, 70},
    };
    return rects[index];
}

inline GlamourPreset syntheticFace()
{
    GlamourPreset g;
    Face &f = g.face;
    for (int i = 0; i < Face::PartMaskCount; ++i) {
        QImage m(partRect(i).size(), QImage::Format_Grayscale8);
        m.fill(255);
        *f.partMask(i) = {m, partRect(i).topLeft()};
    }
    f.wrinklesMask = QImage(partRect(15).size(), QImage::Format_Grayscale8);
    f.wrinklesMask.fill(255);
    f.faceColor = rgb8{200, 150, 120};
    f.leftCheekColor = rgb8{190, 140, 110};
    f.rightCheekColor = rgb8{180, 135, 105};
    f.skinColorBalance.dark = rgb8{20, 20, 20};
    f.skinColorBalance.light = rgb8{240, 230, 220};
    f.skinColorBalance.updateRange();
    f.smoothAThreshold = 10;
    f.smoothBThreshold = 10;
    g.skinToneColor = rgb8{200, 150, 120};
    g.skinToneAuto = false;
    return g;
}
}
