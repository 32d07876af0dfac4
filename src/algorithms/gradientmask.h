#pragma once
// Grey masks of the gradient filters, shared by the CPU render and the GPU view.
#include <QPointF>

class QImage;
class QTransform;
struct RegionPreset;

// 255 at the region's start point, falling along a half cosine to 0 at its
// finish point (0 beyond it). transform maps image pixels into the target,
// offset is subtracted after it. target must be a paintable image.
void renderLinearGradientMask(QImage &target, const RegionPreset &region, const QTransform &transform,
                              const QPointF &offset);

// The region's ellipse with its feather band: with invert set 0 inside and
// 255 outside, without it the reverse.
void renderRadialGradientMask(QImage &target, const RegionPreset &region, const QTransform &transform,
                              const QPointF &offset);
