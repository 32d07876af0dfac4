/*
 * Edits the sharpening and blur values of a preset, with a magnifier above them. The sliders hold
 * the values: readPreset and setDefault deal with them alone, while the spin boxes only mirror
 * them. A user's change in either control ends in one valueChanged signal; setPreset moves the
 * same controls without sending it. The radius is the special case, a slider in tenths paired with
 * a decimal box, and has its own two slots. The locate methods scroll the enclosing page to a
 * group and outline it.
 */
#include "gui/panels/improvements/sharpnesswidget.h"

#include "engine/engine.h"
#include "gui/panels/improvements/colorcorrectionwidget.h"
#include "gui/panels/miniview.h"
#include "gui/widgets/hintpopups.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "gui/widgets/sunkenline.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {
SubSlider *valueSlider(QWidget *parent, const char *name, int minimum, int maximum, int step, int value)
{
    auto *slider = new SubSlider(parent);
    slider->setObjectName(QLatin1String(name));
    slider->setOrientation(Qt::Horizontal);
    slider->setTracking(true);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setMinimumHeight(28);
    slider->setMinimumWidth(50);
    // The range has to come before the value: a new slider covers 0 to 99 and clamps, so the blur
    // opacity of 100 would otherwise start at 99.
    slider->setRange(minimum, maximum);
    slider->setSingleStep(step);
    slider->setPageStep(step);
    slider->setValue(value);
    return slider;
}

// Works for whole-number and decimal boxes alike. Range, step and value are left to the caller
// because their types differ.
template <class Box> Box *valueBox(QWidget *parent, const char *name)
{
    auto *box = new Box(parent);
    box->setObjectName(QLatin1String(name));
    box->setFrame(false);
    box->setAlignment(Qt::AlignCenter);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setMinimumHeight(28);
    return box;
}
} // namespace

SharpnessWidget::SharpnessWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SharpnessWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(399, 405);
    auto *grid = new QGridLayout(this);
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(9, 9, 9, 9);

    magnifierRow = new QWidget(this);
    auto *magnifier = new QGridLayout(magnifierRow);
    magnifier->setContentsMargins(0, 0, 0, 0);
    minizoomButton = new QPushButton(magnifierRow);
    minizoomButton->setObjectName(QStringLiteral("minizoomButton"));
    minizoomButton->setToolTip(tr("Select another region"));
    minizoomButton->setIcon(QIcon(QStringLiteral(":/resources/icons/20/miniviewIcon.png")));
    minizoomButton->setIconSize(QSize(19, 19));
    minizoomButton->setFixedSize(37, 37);
    magnifier->addWidget(minizoomButton, 0, 0);
    magnifier->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    m_miniView = new MiniView(magnifierRow);
    m_miniView->setObjectName(QStringLiteral("widget"));
    m_miniView->setFixedSize(175, 175);
    magnifier->addWidget(m_miniView, 0, 2, 2, 1);
    magnifier->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);
    connect(minizoomButton, &QPushButton::clicked, m_miniView, &MiniView::minizoomButtonClicked);
    grid->addWidget(magnifierRow, 0, 0, 1, 3);

    const auto heading = [&](const QString &text, int row) {
        auto *layout = new QGridLayout;
        layout->setHorizontalSpacing(15);
        auto *label = new QLabel(text, this);
        label->setMinimumHeight(26);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(sunkenLine(this), 0, 0);
        layout->addWidget(label, 0, 1);
        layout->addWidget(sunkenLine(this), 0, 2);
        grid->addLayout(layout, row, 0, 1, 3);
    };
    const auto rowLabel = [&](const QString &text, int row) {
        auto *label = new QLabel(text, this);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(label, row, 0);
        return label;
    };
    // Pairs a slider with a whole-number box in the same units. The box takes range, step and
    // value from the slider before the two are connected, so the set-up causes no echo. Later the
    // echo dies out by itself, as setting an unchanged value emits nothing.
    const auto mirrored = [&](SubSlider *slider, LabelSpinBox *box, int row) {
        box->setRange(slider->minimum(), slider->maximum());
        box->setSingleStep(slider->singleStep());
        box->setValue(slider->value());
        connect(slider, &QSlider::valueChanged, box, &QSpinBox::setValue);
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), slider, &QSlider::setValue);
        grid->addWidget(slider, row, 1);
        grid->addWidget(box, row, 2);
    };

    heading(tr("Sharpness"), 3);
    sharpAmountLabel = rowLabel(tr("Amount"), 4);
    sharpAmountSlider = valueSlider(this, "sharpAmountSlider", 0, 600, 1, 0);
    sharpAmountSpinBox = valueBox<LabelSpinBox>(this, "sharpAmountSpinBox");
    mirrored(sharpAmountSlider, sharpAmountSpinBox, 4);
    rowLabel(tr("Radius"), 5);
    // Counts tenths: 0 to 1000 stands for 0.0 to 100.0, the step of 10 for 1.0 and the start value
    // 13 for the 1.3 set in the box. The units differ, so mirrored cannot be used for this pair.
    sharpRadiusSlider = valueSlider(this, "sharpRadiusSlider", 0, 1000, 10, 13);
    sharpRadiusSpinBox = valueBox<LabelDoubleSpinBox>(this, "sharpRadiusSpinBox");
    sharpRadiusSpinBox->setDecimals(1);
    sharpRadiusSpinBox->setRange(0.0, 100.0);
    sharpRadiusSpinBox->setSingleStep(1.0);
    sharpRadiusSpinBox->setValue(1.3);
    grid->addWidget(sharpRadiusSlider, 5, 1);
    grid->addWidget(sharpRadiusSpinBox, 5, 2);
    rowLabel(tr("Treshold"), 6);
    sharpTresholdSlider = valueSlider(this, "sharpTresholdSlider", 0, 255, 1, 3);
    sharpTresholdSpinBox = valueBox<LabelSpinBox>(this, "sharpTresholdSpinBox");
    mirrored(sharpTresholdSlider, sharpTresholdSpinBox, 6);
    heading(tr("Blur"), 7);
    blurAmountLabel = rowLabel(tr("Amount"), 8);
    blurAmountSlider = valueSlider(this, "blurAmountSlider", 0, 500, 1, 0);
    blurAmountSpinBox = valueBox<LabelSpinBox>(this, "blurAmountSpinBox");
    mirrored(blurAmountSlider, blurAmountSpinBox, 8);
    rowLabel(tr("Opacity"), 9);
    blurBlendSlider = valueSlider(this, "blurBlendSlider", 0, 100, 1, 100);
    blurBlendSpinBox = valueBox<LabelSpinBox>(this, "blurBlendSpinBox");
    mirrored(blurBlendSlider, blurBlendSpinBox, 9);

    connect(sharpRadiusSlider, &QSlider::valueChanged, this, &SharpnessWidget::on_sharpRadiusSlider_valueChanged);
    connect(sharpRadiusSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &SharpnessWidget::on_sharpRadiusSpinBox_valueChanged);
    // The radius slider is left out on purpose, since its slot emits valueChanged itself and would
    // otherwise report each change twice. For these four an edit in the box moves the slider, and
    // the slider reports it.
    for (SubSlider *slider : {blurAmountSlider, blurBlendSlider, sharpAmountSlider, sharpTresholdSlider})
        connect(slider, &QSlider::valueChanged, this, &SharpnessWidget::valueChanged);
}

// Ties the magnifier's height to the width it has when shown, which keeps it square.
void SharpnessWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_miniView->setMinimumHeight(m_miniView->width());
    m_miniView->setMaximumHeight(m_miniView->width());
}

void SharpnessWidget::on_sharpRadiusSlider_valueChanged(int value)
{
    // Without the block the box would call its own slot and valueChanged would go out twice for
    // one move. The earlier blocking state is put back rather than simply cleared. Slider 57 shows
    // as 5.7.
    const bool blocked = sharpRadiusSpinBox->blockSignals(true);
    sharpRadiusSpinBox->setValue(value / 10.0);
    sharpRadiusSpinBox->blockSignals(blocked);
    emit valueChanged();
}

// The reverse direction: 5.7 typed in the box puts the slider at 57. With the slider's signals
// blocked, its slot does not run and the change is reported once, by the line at the end.
void SharpnessWidget::on_sharpRadiusSpinBox_valueChanged(double value)
{
    // Rounded: a shown 2.3 is 22.999... times ten.
    const bool blocked = sharpRadiusSlider->blockSignals(true);
    sharpRadiusSlider->setValue(int(std::lround(value * 10.0)));
    sharpRadiusSlider->blockSignals(blocked);
    emit valueChanged();
}

void SharpnessWidget::setPreset(const Preset &preset)
{
    // Blocks only this widget's own signals. The sliders still emit, so the spin boxes follow, but
    // valueChanged does not get out and loading a preset is not mistaken for an edit.
    const bool blocked = blockSignals(true);
    blurAmountSlider->setValue(preset.blur.value);
    blurBlendSlider->setValue(preset.blur.blend);
    // The slider holds whole numbers, so a fraction is cut off: 150.7 becomes 150, and a later
    // readPreset returns 150.
    sharpAmountSlider->setValue(int(preset.unsharpMask.amount));
    // Rounded because 1.3 kept as a float lies slightly below 1.3; cutting off ten times that
    // would give 12 instead of 13.
    sharpRadiusSlider->setValue(int(std::lround(preset.unsharpMask.radius * 10.0)));
    sharpTresholdSlider->setValue(preset.unsharpMask.treshold);
    blockSignals(blocked);
}

// Writes only the blur and unsharp mask fields listed here and leaves the rest of the preset
// alone. The radius goes back from tenths, 13 becoming 1.3.
void SharpnessWidget::readPreset(Preset &preset)
{
    preset.blur.value = blurAmountSlider->value();
    preset.blur.blend = blurBlendSlider->value();
    preset.unsharpMask.amount = float(sharpAmountSlider->value());
    preset.unsharpMask.radius = float(sharpRadiusSlider->value()) / 10.0f;
    preset.unsharpMask.treshold = sharpTresholdSlider->value();
}

// Uses the same conversions as setPreset, so a default matches the slider position that the same
// preset produces. Change both together, or an untouched slider would no longer count as being at
// its default.
void SharpnessWidget::setDefault(const Preset &preset)
{
    blurAmountSlider->setDefaultValue(preset.blur.value);
    blurBlendSlider->setDefaultValue(preset.blur.blend);
    sharpAmountSlider->setDefaultValue(int(preset.unsharpMask.amount));
    sharpRadiusSlider->setDefaultValue(int(std::lround(preset.unsharpMask.radius * 10.0)));
    sharpTresholdSlider->setDefaultValue(preset.unsharpMask.treshold);
}

// The label must lie inside this widget, since mapTo converts its position to this widget's
// coordinates for the page to scroll to. Without a page the scrolling is skipped and the outline
// is still requested. The scroll comes first, so the group is brought into place before it is
// outlined.
void SharpnessWidget::locate(QLabel *label, QWidget *last)
{
    if (ColorCorrectionWidget *page = Engine::instance()->colorCorrectionWidget())
        page->scrollSharpnessTab(label->mapTo(this, QPoint(0, 0)).y());
    FrameOutline::highlight(label, last, 0);
}

// Passes the first label and the last box of the group as the two ends of the outline. This is why
// the two Amount labels are kept as members while the other row labels are not.
void SharpnessWidget::locateSharpen() { locate(sharpAmountLabel, sharpTresholdSpinBox); }
// The same for the blur group, from its Amount label to the opacity box.
void SharpnessWidget::locateBlur() { locate(blurAmountLabel, blurBlendSpinBox); }
