/*
 * Edits the light and dark colours of the colour balance with six channel rows, each a slider and
 * a spin box that follow each other. Presets are loaded with this widget's signals blocked, while
 * a user's change is relayed as valueChanged. setAutoColor switches the automatic colour
 * correction on and off, using a record in the document to bring back the earlier colours and
 * curves. Since auto-improve blends the same curves, its base has to be moved along with each
 * switch.
 */
#include "gui/panels/improvements/colorbalancewidget.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"

#include <QGridLayout>
#include <QLabel>

namespace {
// The narrowing casts lose nothing, because the slider ranges set in the constructor stay within 0
// to 255.
rgb8 toRgb(const ColorSlider *r, const ColorSlider *g, const ColorSlider *b)
{
    return rgb8{uint8_t(r->value()), uint8_t(g->value()), uint8_t(b->value())};
}
} // namespace

ColorBalanceWidget::ColorBalanceWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ColorBalanceWidget"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);

    const auto heading = [&](const char *name, const QString &text, int row) {
        auto *label = new QLabel(text, this);
        label->setObjectName(QLatin1String(name));
        label->setAlignment(Qt::AlignCenter);
        grid->addWidget(label, row, 1);
    };
    struct RowDef {
        const char *label;
        const char *text;
        const char *name;
    };
    static const RowDef Rows[ChannelCount] = {
        {"label_20", QT_TR_NOOP("Red"), "rLight"},  {"label_21", QT_TR_NOOP("Green"), "gLight"},
        {"label_22", QT_TR_NOOP("Blue"), "bLight"}, {"label_23", QT_TR_NOOP("Red"), "rDark"},
        {"label_24", QT_TR_NOOP("Green"), "gDark"}, {"label_25", QT_TR_NOOP("Blue"), "bDark"},
    };
    heading("label_18", tr("Lights"), 0);
    heading("label_26", tr("Dark"), 4);
    for (int i = 0; i < ChannelCount; ++i) {
        // The channel order is light red, green, blue, then dark red, green, blue; the arrays in
        // setPreset, setDefault and setAutoColor repeat it.
        const bool light = i < DarkR;
        // Row 0 holds the first heading and row 4 the second. Lights 0 to 2 land in rows 1 to 3,
        // and darks 3 to 5 skip the heading and land in rows 5 to 7.
        const int row = light ? 1 + i : 2 + i;
        auto *label = new QLabel(tr(Rows[i].text), this);
        label->setObjectName(QLatin1String(Rows[i].label));
        label->setMinimumWidth(79);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto *slider = new ColorSlider(this);
        slider->setObjectName(QLatin1String(Rows[i].name) + QStringLiteral("Slider"));
        slider->setOrientation(Qt::Horizontal);
        slider->setPageStep(1);
        slider->setTracking(true);
        slider->setTickPosition(QSlider::NoTicks);
        slider->setFixedWidth(140);
        slider->setMinimumHeight(28);
        auto *spinBox = new LabelSpinBox(this);
        spinBox->setObjectName(QLatin1String(Rows[i].name) + QStringLiteral("SpinBox"));
        spinBox->setFrame(false);
        spinBox->setAlignment(Qt::AlignCenter);
        spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spinBox->setKeyboardTracking(true);
        spinBox->setMinimumHeight(28);
        // Lights cover 128 to 255 and darks 0 to 127, so a light channel cannot fall below its
        // dark one. The range has to precede the value: under Qt's default maximum of 99, a 255
        // would be cut off.
        slider->setRange(light ? 128 : 0, light ? 255 : 127);
        spinBox->setRange(light ? 128 : 0, light ? 255 : 127);
        slider->setValue(light ? 255 : 0);
        spinBox->setValue(light ? 255 : 0);
        connect(slider, &QSlider::valueChanged, spinBox, &QSpinBox::setValue);
        connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), slider, &QSlider::setValue);
        grid->addWidget(label, row, 0);
        grid->addWidget(slider, row, 1);
        grid->addWidget(spinBox, row, 2);
        sliders[i] = slider;
        spinBoxes[i] = spinBox;
    }
    for (int i = 0; i < ChannelCount; ++i) {
        setTabOrder(sliders[i], spinBoxes[i]);
        if (i + 1 < ChannelCount)
            setTabOrder(spinBoxes[i], sliders[i + 1]);
        // Connected after the starting values are set, so construction emits no valueChanged, and
        // after the spin box link, so both widgets agree when listeners run.
        connect(sliders[i], &QSlider::valueChanged, this, &ColorBalanceWidget::valueChanged);
    }
}

void ColorBalanceWidget::readPreset(Preset &preset)
{
    ColorBalancePreset &cb = preset.colorBalancePreset;
    cb.dark = toRgb(sliders[DarkR], sliders[DarkG], sliders[DarkB]);
    cb.light = toRgb(sliders[LightR], sliders[LightG], sliders[LightB]);
    // The range is derived from both colours and is refreshed once they are written.
    cb.updateRange();
}

void ColorBalanceWidget::setPreset(const Preset &preset)
{
    const bool blocked = blockSignals(true);
    const ColorBalancePreset &cb = preset.colorBalancePreset;
    const int values[ChannelCount] = {cb.light.r, cb.light.g, cb.light.b, cb.dark.r, cb.dark.g, cb.dark.b};
    for (int i = 0; i < ChannelCount; ++i)
        sliders[i]->setValue(values[i]);
    blockSignals(blocked);
}

void ColorBalanceWidget::setDefault(const Preset &preset)
{
    const ColorBalancePreset &cb = preset.colorBalancePreset;
    const int values[ChannelCount] = {cb.light.r, cb.light.g, cb.light.b, cb.dark.r, cb.dark.g, cb.dark.b};
    for (int i = 0; i < ChannelCount; ++i)
        sliders[i]->setDefaultValue(values[i]);
}

namespace {
// The automatic improvement blends from base; the shown curves follow at its strength.
void setImprovementBase(Preset &preset, const CurvePreset &base)
{
    AutoImprovePreset &improve = preset.autoImprove;
    improve.curveOld.rgb = base.rgb;
    improve.curveOld.r = base.r;
    improve.curveOld.g = base.g;
    improve.curveOld.b = base.b;
    // apply runs on a copy and only the curves are taken from it, so the other values of the
    // preset stay as they are. base may refer to preset.curvePreset itself, which is why that is
    // overwritten last.
    Preset blended = preset;
    blended.autoImprove.apply(blended);
    preset.curvePreset = blended.curvePreset;
}
} // namespace

void ColorBalanceWidget::setAutoColor(bool on)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    AutoImproveCbPreset &record = doc->preset.autoImproveCb;
    record.value = on;
    if (on) {
        record.lightOld = toRgb(sliders[LightR], sliders[LightG], sliders[LightB]);
        record.darkOld = toRgb(sliders[DarkR], sliders[DarkG], sliders[DarkB]);
        // Under a running improvement the curves of its zero strength are the ones to keep.
        AutoImprovePreset &improve = doc->preset.autoImprove;
        // While the strength is not 0, curvePreset holds blended curves. Recording those would
        // make the blend part of the base when the correction is switched off.
        const CurvePreset &curves = improve.value != 0 ? improve.curveOld : doc->preset.curvePreset;
        record.rgbOld = curves.rgb;
        record.rOld = curves.r;
        record.gOld = curves.g;
        record.bOld = curves.b;
        engine->autoCorrect(false, false, false, false, true, nullptr, QSize(768, 768), nullptr);
        // The corrected curves become the new base. A running improvement then changes the shown
        // curves, so the panels are sent the preset again.
        setImprovementBase(doc->preset, doc->preset.curvePreset);
        if (improve.value != 0)
            emit engine->setPreset(doc->preset);
    } else {
        // Stays in force until the preset has been sent round. The setPreset of this widget blocks
        // too, but restores the state it found, so listeners get just the one valueChanged at the
        // end.
        const bool blocked = blockSignals(true);
        const rgb8 light = record.lightOld;
        const rgb8 dark = record.darkOld;
        const int values[ChannelCount] = {light.r, light.g, light.b, dark.r, dark.g, dark.b};
        for (int i = 0; i < ChannelCount; ++i)
            sliders[i]->setValue(values[i]);
        // The document takes the old colours before every panel is shown it again.
        readPreset(doc->preset);
        // A record that was never switched on holds no curves: the current ones stay.
        if (!record.rgbOld.isEmpty()) {
            CurvePreset curves = doc->preset.curvePreset;
            curves.rgb = record.rgbOld;
            curves.r = record.rOld;
            curves.g = record.gOld;
            curves.b = record.bOld;
            setImprovementBase(doc->preset, curves);
        }
        emit engine->setPreset(doc->preset);
        blockSignals(blocked);
    }
    emit valueChanged();
}
