#pragma once
// What the panel of a region tool remembers when the tool opens (the tool's
// region list and the history position) and how its Cancel returns there.
#include "presets/records/regionpreset.h"

#include <QString>
#include <QVector>

struct Preset;
class QDoubleSpinBox;
class QSlider;

struct RegionPanelState
{
    QVector<RegionPreset> initialRegions;
    int initialHistoryPos = -1;

    // The region list of a region tool's mode (12 to 16) in preset, or null.
    static QVector<RegionPreset> *regionsOf(Preset &preset, int mode);

    // Remembers regions and the document's history position; without a document
    // the previous values stay.
    void save(const QVector<RegionPreset> &regions);
    // Same count and every region equal to the remembered one at its index.
    bool isUnchanged(const QVector<RegionPreset> &regions) const;
    // Apply of the tool of mode: sends usageName's event ("No_Changed" or "Apply")
    // when a document is open and the name is not empty.
    void apply(int mode, const QString &usageName) const;
    // Cancel of the tool of mode: sends usageName's event ("No_Changed" or
    // "Cancel"; none when empty), puts the remembered regions back, deselects,
    // closes the local history range and drops the history entries made since
    // the activation (older ones stay), then refreshes the GPU view's image.
    // Does nothing without a document and returns whether one was open.
    bool cancel(int mode, const QString &usageName) const;
};

// A value with one decimal shown on a slider of tenths and a spin box (brush
// size, unsharp-mask radius); each side follows the other without an echo.
struct TenthsPair
{
    QSlider *slider;
    QDoubleSpinBox *box;

    // The box shows the slider's value / 10.
    void sliderMoved(int value) const;
    // The slider takes the nearest tenth of the box's value.
    void boxChanged(double value) const;
    // Moves the slider by units whole values (it clamps) and the box after it.
    void step(int units) const;
    // The box takes value (it clamps), the slider follows.
    void set(double value) const;
};
