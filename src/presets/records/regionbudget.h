#pragma once
// What the regions read for one photo may cost: a brush wider than the photo's diagonal
// is cut to the diagonal, and all masks and healed images together stay within a multiple
// of the photo's pixels (with a small floor for tiny photos).
#include "presets/records/regionpreset.h"

class RegionBudget
{
public:
    static constexpr qint64 PhotoMultiple = 16;
    static constexpr qint64 MinPixels = qint64(1) << 22;

    explicit RegionBudget(const QSize &photo);
    float maxBrushSize() const { return m_maxBrush; }
    // Cuts the region's brush to the diagonal.
    void limitBrush(RegionPreset &region) const;
    // Takes that many pixels; false, with nothing taken, beyond what is left.
    bool take(qint64 pixels);

private:
    float m_maxBrush;
    qint64 m_left;
};

// Pixels of the mask RegionPreset::updateMask makes from the region's path and bound (0
// without strokes, above RegionPreset::MaxMaskPixels when it makes none for being too large).
qint64 regionMaskPixels(const RegionPreset &region);

// readRegionListFromMap within budget: each brush cut to it, and false (the list unchanged)
// when a region's mask or healed image would go beyond it, found before the mask is made.
bool readRegionListFromMap(const QVariantMap &map, const TemperaturePreset &temp, const ExposurePreset &exposure,
                           const PartExpPreset *partExp, QVector<RegionPreset> &list, const QString &name,
                           RegionBudget &budget);

template <class EditState>
bool readRegionListFromMap(const QVariantMap &map, const EditState &state, QVector<RegionPreset> &list,
                           const QString &name, RegionBudget &budget)
{
    return readRegionListFromMap(map, state.temp, state.exposure, state.partExp, list, name, budget);
}
