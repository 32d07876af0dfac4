/*
 * Edits the grain settings of a preset through five slider rows and passes slider changes on as
 * the panel's valueChanged signal. The strength slider gates the rest: at 0 the other four rows
 * and the caption are disabled. Data moves between sliders and preset in setPreset and readPreset,
 * while setDefault changes the sliders' default values. Loading a preset is silent towards the
 * outside, so reset emits valueChanged itself afterwards.
 */
#include "gui/panels/effects/grainwidget.h"

#include "engine/document.h"
#include "gui/widgets/slider.h"

#include <QLabel>

GrainWidget::GrainWidget(QWidget *parent)
    : AdjustmentPanel(QStringLiteral("GrainWidget"), tr("Grain"), parent)
{
    strength = addRow(2, "label_5", tr("Strength"), "strengthSlider", "strengthSpinBox", SliderKind::Plain, 0, 100, 0,
                      true);
    grainSize = addRow(3, "label_9", tr("Size"), "sizeSlider", "sizeSpinBox", SliderKind::Plain, 1, 100, 20, false);
    caption = addCaption(4, "label_2", tr("Grain effect in:"));
    // Strength starts at 0, and setValue(0) on a slider already at 0 emits nothing, so the
    // dependent controls must start out disabled.
    caption->setEnabled(false);
    dark = addRow(5, "label_6", tr("Dark"), "darkSlider", "darkSpinBox", SliderKind::Plain, 0, 100, 25, false);
    gray = addRow(6, "label_7", tr("Gray"), "graySlider", "graySpinBox", SliderKind::Plain, 0, 100, 35, false);
    light = addRow(7, "label_8", tr("Light"), "lightSlider", "lightSpinBox", SliderKind::Plain, 0, 100, 10, false);
    finishForm(9);
    connect(strength.slider, &QSlider::valueChanged, this, &GrainWidget::on_strengthSlider_valueChanged);
    for (const Row *row : {&strength, &dark, &gray, &light, &grainSize})
        connect(row->slider, &QSlider::valueChanged, this, &ToolPanel::valueChanged);
}

void GrainWidget::on_strengthSlider_valueChanged(int value)
{
    const bool on = value != 0;
    for (const Row *row : {&grainSize, &dark, &gray, &light})
        row->setEnabled(on);
    caption->setEnabled(on);
}

void GrainWidget::setPreset(const Preset &preset)
{
    // Blocks the panel's own signals, not those of the sliders. on_strengthSlider_valueChanged
    // therefore still runs, and the dependent rows follow the loaded strength.
    const bool blocked = blockSignals(true);
    const GrainPreset &g = preset.grainPreset;
    strength.slider->setValue(g.value);
    dark.slider->setValue(g.dark);
    gray.slider->setValue(g.gray);
    light.slider->setValue(g.light);
    grainSize.slider->setValue(g.size);
    blockSignals(blocked);
}

void GrainWidget::readPreset(Preset &preset)
{
    GrainPreset &g = preset.grainPreset;
    g.value = strength.slider->value();
    g.dark = dark.slider->value();
    g.gray = gray.slider->value();
    g.light = light.slider->value();
    g.size = grainSize.slider->value();
}

void GrainWidget::setDefault(const Preset &preset)
{
    const GrainPreset &g = preset.grainPreset;
    strength.slider->setDefaultValue(g.value);
    dark.slider->setDefaultValue(g.dark);
    gray.slider->setDefaultValue(g.gray);
    light.slider->setDefaultValue(g.light);
    grainSize.slider->setDefaultValue(g.size);
}

void GrainWidget::reset()
{
    // One valueChanged stands for the whole reset instead of one for each slider that moved.
    setPreset(Preset());
    emit valueChanged();
}

void GrainWidget::cancel()
{
    restoreSavedPreset();
    AdjustmentPanel::cancel();
}

void GrainWidget::locateStrength() { locate(strength); }

bool GrainWidget::applySearchKey(const QString &suffix, const QVariant &value, Preset &preset)
{
    if (suffix != QLatin1String("strength"))
        return false;
    // toInt gives 0 for a value that is not a number.
    preset.grainPreset.value = value.toInt();
    locateStrength();
    return true;
}

bool GrainWidget::atDefaults(const Document &doc) const { return doc.preset.grainPreset.isEqual(Preset().grainPreset); }
