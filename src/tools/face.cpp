/*
 * Keeps the derived parts of a face in step with its landmarks. Two tables of member pointers
 * drive the code: one maps an index to a part mask, the other maps a landmark range to an outline.
 * updateParts fills the outlines from the landmarks, and clear walks both tables to empty them.
 */
#include "tools/face.h"

#include "core/logging.h"

namespace {

using MaskMember = FacePartMask Face::*;
// The position in this table is the public mask index, so a new mask must go in at its number and
// PartMaskCount must grow with it.
constexpr MaskMember kMasks[Face::PartMaskCount] = {
    &Face::faceMask,         &Face::skinMask,          &Face::rightBrowMask,    &Face::leftBrowMask,
    &Face::rightEyeAreaMask, &Face::leftEyeAreaMask,   &Face::rightUnderEyeMask, &Face::leftUnderEyeMask,
    &Face::lipsMask,         &Face::rednessMask,       &Face::glareMask,        &Face::shadowMask,
    &Face::rightEyeMask,     &Face::leftEyeMask,       &Face::teethMask,
};

// Both ends are inclusive: 36 to 41 yields six points.
struct OutlineRange {
    QPolygonF Face::*outline;
    int first;
    int last;
};
constexpr OutlineRange kOutlines[] = {
    {&Face::jaw, 0, 16},       {&Face::rightBrow, 17, 21}, {&Face::leftBrow, 22, 26},
    {&Face::noseBridge, 27, 30}, {&Face::noseBase, 31, 35}, {&Face::rightEye, 36, 41},
    {&Face::leftEye, 42, 47},  {&Face::outerLips, 48, 59}, {&Face::innerLips, 60, 67},
};

} // namespace

FacePartMask *Face::partMask(int index)
{
    return index >= 0 && index < PartMaskCount ? &(this->*kMasks[index]) : nullptr;
}

const FacePartMask *Face::partMask(int index) const
{
    return index >= 0 && index < PartMaskCount ? &(this->*kMasks[index]) : nullptr;
}

bool Face::updateParts()
{
    // Checked before anything is written, because the ranges below read up to landmark 67.
    if (landmarks.size() != LandmarkCount) {
        TLOG_ERROR << "Face::updateParts: expected" << LandmarkCount << "landmarks, got" << landmarks.size();
        return false;
    }
    rect = landmarks.boundingRect();
    for (const OutlineRange &r : kOutlines) {
        QPolygonF &outline = this->*r.outline;
        outline.resize(0); // keeps the storage
        for (int i = r.first; i <= r.last; ++i)
            outline.append(landmarks.at(i));
    }
    return true;
}

void Face::clear()
{
    landmarks.clear();
    for (const OutlineRange &r : kOutlines)
        (this->*r.outline).clear();
    for (MaskMember m : kMasks)
        this->*m = FacePartMask();
}
