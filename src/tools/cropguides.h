#pragma once
// Composition guides over the view: the crop frame's guide and the geometry
// tool's alignment grid. The painter is the caller's, scaled by 1 / screen scale;
// every coordinate here is in device pixels.
#include <QPointF>
#include <QRectF>

class QPainter;

// Guide types, in the order of the crop panel's guide list.
enum GuideType { GuideNone, GuideThirds, GuideGrid, GuideDiagonal, GuideTriangle, GuideGoldenRatio, GuideGoldenSpiral };

// A white stroke between two black ones.
void drawGuideLine(QPainter *painter, const QPointF &p1, const QPointF &p2);
// Square grid of 50 logical pixels, centred on rect.
void drawGuideGrid(QPainter *painter, const QRectF &rect);
void drawGuide(QPainter *painter, int type, const QRectF &rect);
