#pragma once
// The colour-balance section of the colour-correction page: the light and dark
// colour of the edit state's colour balance, and the automatic colour switch.
#include "presets/preset.h"

#include <QWidget>

class ColorSlider;
class LabelSpinBox;

class ColorBalanceWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ColorBalanceWidget(QWidget *parent = nullptr);

    void readPreset(Preset &preset);
    void setPreset(const Preset &preset);
    void setDefault(const Preset &preset);
    // Automatic colour of the current document on or off; without one nothing happens.
    void setAutoColor(bool on);

    // Light red, green, blue, then dark red, green, blue.
    enum Channel { LightR, LightG, LightB, DarkR, DarkG, DarkB, ChannelCount };
    ColorSlider *sliders[ChannelCount] = {};
    LabelSpinBox *spinBoxes[ChannelCount] = {};

signals:
    void valueChanged();
};
