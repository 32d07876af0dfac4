#pragma once
// Shared steps of the retouch panels' Cancel and change test.
#include "presets/regionpreset.h"

#include <QVector>

namespace PanelHistory {
// Closes the tool's local history and drops every entry after position, the position
// taken at activation; older entries stay.
void restore(int position);
// Same length and every region equal at the same index.
bool sameRegions(const QVector<RegionPreset> &a, const QVector<RegionPreset> &b);
}
