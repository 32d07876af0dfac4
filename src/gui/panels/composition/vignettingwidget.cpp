/*
 * Five sliders edit the vignettingPreset part of a preset, and the panel moves values between
 * those sliders and the preset in both directions. A moved slider makes the panel emit
 * valueChanged, readPreset collects the numbers, and setPreset puts numbers back without emitting.
 * The amount slider also decides which of the other rows can be used.
 */
#include "gui/panels/composition/vignettingwidget.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "gui/widgets/slider.h"

VignettingWidget::VignettingWidget(QWidget *parent)
    : AdjustmentPanel(QStringLiteral("VignettingWidget"), tr("Vignetting"), parent)
{
    amount = addRow(2, "amountLabel", tr("Amount"), "amountSlider", "amountSpinBox", SliderKind::Centred, -100, 100, 0,
                    true);
    midpoint = addRow(3, "midpointLabel", tr("Midpoint"), "midpointSlider", "midpointSpinBox", SliderKind::Plain, 0,
                      100, 50, false);
    roundness = addRow(4, "roundnessLabel", tr("Roundness"), "roundnessSlider", "roundnessSpinBox",
                       SliderKind::Centred, -100, 100, 0, false);
    feather = addRow(5, "featherLabel", tr("Feather"), "featherSlider", "featherSpinBox", SliderKind::Plain, 0, 100,
                     50, false);
    highlights = addRow(6, "highlightsLabel", tr("Highlights"), "highlightsSlider", "highlightsSpinBox",
                        SliderKind::Plain, 0, 100, 0, false);
    finishForm(7);
    connect(amount.slider, &QSlider::valueChanged, this, &VignettingWidget::on_amountSlider_valueChanged);
    for (const Row *row : {&amount, &feather, &midpoint, &roundness, &highlights})
        connect(row->slider, &QSlider::valueChanged, this, &ToolPanel::valueChanged);
}

// At 0 the other four rows are disabled. With -40 all four are enabled, and with 40 the highlights
// row stays disabled because it needs a negative amount.
void VignettingWidget::on_amountSlider_valueChanged(int value)
{
    for (const Row *row : {&midpoint, &roundness, &feather})
        row->setEnabled(value != 0);
    highlights.setEnabled(value < 0);
}

void VignettingWidget::setPreset(const Preset &preset)
{
    // Blocking the panel holds back its own valueChanged, not the sliders' signals, so
    // on_amountSlider_valueChanged still runs and the rows are enabled to match the new amount.
    // The previous blocking state is put back at the end, which keeps nested use correct.
    const bool blocked = blockSignals(true);
    const VignettingPreset &v = preset.vignettingPreset;
    amount.slider->setValue(v.amount);
    feather.slider->setValue(v.feather);
    midpoint.slider->setValue(v.midpoint);
    roundness.slider->setValue(v.roundness);
    highlights.slider->setValue(v.highlights);
    blockSignals(blocked);
}

void VignettingWidget::readPreset(Preset &preset)
{
    VignettingPreset &v = preset.vignettingPreset;
    v.amount = amount.slider->value();
    v.feather = feather.slider->value();
    v.midpoint = midpoint.slider->value();
    v.roundness = roundness.slider->value();
    v.highlights = highlights.slider->value();
}

void VignettingWidget::setDefault(const Preset &preset)
{
    const VignettingPreset &v = preset.vignettingPreset;
    amount.slider->setDefaultValue(v.amount);
    feather.slider->setDefaultValue(v.feather);
    midpoint.slider->setDefaultValue(v.midpoint);
    roundness.slider->setDefaultValue(v.roundness);
    highlights.slider->setDefaultValue(v.highlights);
}

void VignettingWidget::reset()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    setPreset(doc->basePreset);
    // setPreset was silent, so one valueChanged is sent here for the whole reset instead of one
    // for each slider.
    emit valueChanged();
}

void VignettingWidget::cancel()
{
    restoreSavedPreset();
    AdjustmentPanel::cancel();
}

void VignettingWidget::locateAmount() { locate(amount); }

// Handles the suffix "amount" alone: the value goes into the caller's preset, not the slider, and
// the row is then located. False means the key was not handled.
bool VignettingWidget::applySearchKey(const QString &suffix, const QVariant &value, Preset &preset)
{
    if (suffix != QLatin1String("amount"))
        return false;
    preset.vignettingPreset.amount = value.toInt();
    locateAmount();
    return true;
}

bool VignettingWidget::atDefaults(const Document &doc) const
{
    return doc.preset.vignettingPreset.isEqual(doc.basePreset.vignettingPreset);
}
