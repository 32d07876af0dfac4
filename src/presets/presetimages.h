#pragma once
// The photo's pixels a copy of an edit carries, at every stage of the document.
#include "presets/preset.h"

// Lets go of them: a copy kept past its document would keep their memory from the next photo.
inline void dropPhotoImages(Preset &p)
{
    for (QImage *image : {&p.croppedFileImg, &p.mainFileImg, &p.originImg, &p.renderImg, &p.coloringImg, &p.mainImg})
        *image = QImage();
}
