/*
 * Translates between the controls of the geometry tool and preset.geometryPreset. The constructor
 * builds the rows and connects them so that a user's change leaves the panel as valueChanged;
 * readPreset() then turns the controls into numbers, and setPreset() does the reverse without
 * emitting. Rotation is the one value with two scales, whole tenths of a degree on the slider and
 * degrees in the spin box, and sliderPosition() converts from degrees to tenths. Search entries
 * either write a number into the given preset or just lead to the control.
 */
#include "gui/panels/composition/geometrywidget.h"

#include "engine/document.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "gui/widgets/sunkenline.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>

#include <cmath>

namespace {
// The check state is set before the constructor connects the box, so the starting state does not
// emit the panel's valueChanged.
QCheckBox *checkBox(QWidget *parent, const char *name, const QString &text, bool checked)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setMinimumHeight(28);
    box->setChecked(checked);
    return box;
}
} // namespace

GeometryWidget::GeometryWidget(QWidget *parent)
    : AdjustmentPanel(QStringLiteral("GeometryWidget"), tr("Geometry"), parent)
{
    // The four whole-number rows share one range, -100 to 100 around 0. The slider's single step
    // is 10 and the spin box's is 1, so fine changes are made in the spin box.
    const auto row = [this](int gridRow, const char *label, const QString &text, const char *slider,
                            const char *spin) {
        Row r = addRow(gridRow, label, text, slider, spin, SliderKind::Centred, -100, 100, 0, true);
        r.slider->setSingleStep(10);
        r.slider->setPageStep(1);
        r.spinBox->setSingleStep(1);
        return r;
    };
    distortion = row(1, "distortionLabel", tr("Distortion"), "distortionSlider", "distortionSpinBox");
    vertical = row(2, "verticalLabel", tr("Vertical"), "vSlider", "vSpinBox");
    horizontal = row(3, "label_3", tr("Horizontal"), "hSlider", "hSpinBox");
    aspect = row(4, "aspectLabel", tr("Aspect"), "aspectSlider", "aspectSpinBox");

    QWidget *contents = scrollArea()->widget();
    QGridLayout *grid = innerGrid();
    rotateLabel = new QLabel(tr("Rotation"), contents);
    rotateLabel->setObjectName(QStringLiteral("label_2"));
    rotateLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rotateSlider = new SubCenterSlider(contents);
    rotateSlider->setObjectName(QStringLiteral("rotateSlider"));
    rotateSlider->setOrientation(Qt::Horizontal);
    rotateSlider->setMinimumHeight(28);
    // Positions are tenths of a degree, so 100 stands for 10.0 degrees. This range, the spin box
    // range and the factor 10 in the conversions must change together.
    rotateSlider->setRange(-100, 100);
    rotateSlider->setSingleStep(10);
    rotateSpinBox = new LabelDoubleSpinBox(contents);
    rotateSpinBox->setObjectName(QStringLiteral("rotateSpinBox"));
    rotateSpinBox->setMinimumHeight(28);
    rotateSpinBox->setFrame(false);
    rotateSpinBox->setAlignment(Qt::AlignCenter);
    rotateSpinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // One decimal matches one slider position: 37 on the slider is shown as 3.7.
    rotateSpinBox->setDecimals(1);
    rotateSpinBox->setRange(-10.0, 10.0);
    rotateSpinBox->setSingleStep(1.0);
    rotateSpinBox->setSuffix(QStringLiteral("\u00b0"));
    grid->addWidget(rotateLabel, 5, 0);
    grid->addWidget(rotateSlider, 5, 1);
    grid->addWidget(rotateSpinBox, 5, 2);
    grid->addWidget(sunkenLine(contents, "line_2"), 6, 0, 1, 3);

    auto *flips = new QGridLayout;
    flips->setObjectName(QStringLiteral("gridLayout_3"));
    flips->setVerticalSpacing(0);
    flipLabel = new QLabel(tr("Flip canvas"), contents);
    flipLabel->setObjectName(QStringLiteral("flipLabel"));
    flipHButton = checkBox(contents, "flipHButton", tr("horizontal"), false);
    flipVButton = checkBox(contents, "flipVButton", tr("vertical"), false);
    flips->addItem(new QSpacerItem(20, 3, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 2);
    // The boxes sit on the line under their label, so a long (translated) label leaves them room.
    flips->addWidget(flipLabel, 1, 0, 1, 5);
    flips->addWidget(flipHButton, 2, 0);
    flips->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 1);
    flips->addWidget(flipVButton, 2, 2);
    flips->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 3);
    flips->addItem(new QSpacerItem(20, 3, QSizePolicy::Minimum, QSizePolicy::Fixed), 3, 2);
    grid->addLayout(flips, 7, 0, 1, 3);
    grid->addWidget(sunkenLine(contents, "line"), 8, 0, 1, 3);
    constrainCropCheckBox = checkBox(contents, "constrainCropCheckBox", tr("Constrain crop"), true);
    showGridCheckBox = checkBox(contents, "showGridCheckBox", tr("Show grid"), false);
    grid->addWidget(constrainCropCheckBox, 9, 0, 1, 2);
    grid->addWidget(showGridCheckBox, 10, 0, 1, 2);
    grid->addItem(new QSpacerItem(20, 3, QSizePolicy::Minimum, QSizePolicy::Fixed), 11, 0);
    // Rows up to 11 are taken above, so 12 is the first free one. Adding a row here means raising
    // this number.
    finishForm(12);

    connect(rotateSlider, &QSlider::valueChanged, this, &GeometryWidget::on_rotateSlider_valueChanged);
    connect(rotateSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &GeometryWidget::on_rotateSpinBox_valueChanged);
    // Signals are connected straight to the panel's signal. Rotation is left out of both loops
    // because its two handlers emit valueChanged themselves after bringing the other control into
    // step.
    for (QCheckBox *box : {constrainCropCheckBox, flipHButton, flipVButton, showGridCheckBox})
        connect(box, &QCheckBox::toggled, this, &ToolPanel::valueChanged);
    for (const Row *r : {&distortion, &horizontal, &vertical, &aspect})
        connect(r->slider, &QSlider::valueChanged, this, &ToolPanel::valueChanged);
}

int GeometryWidget::sliderPosition(float angle)
{
    // In single precision: 0.7f * 10 in double is 6.99..., one step low.
    const volatile float tenths = angle * 10.0f;
    // The cast cuts towards zero, so 0.75 degrees gives 7.5 and then position 7, and -0.75 gives
    // -7. The volatile float makes the product be stored in single precision even where the
    // compiler would calculate with more digits.
    return int(tenths);
}

void GeometryWidget::on_rotateSlider_valueChanged(int value)
{
    {
        // Without the blocker the spin box would call its own handler and valueChanged would go
        // out twice for one move. The inner scope ends the blocking before the panel emits.
        const QSignalBlocker block(rotateSpinBox);
        rotateSpinBox->setValue(value / 10.0);
    }
    emit valueChanged();
}

void GeometryWidget::on_rotateSpinBox_valueChanged(double value)
{
    {
        const QSignalBlocker block(rotateSlider);
        // The slider keeps whole tenths: 3.7 degrees becomes position 37. It is blocked for the
        // same reason as the spin box in the other handler.
        rotateSlider->setValue(sliderPosition(float(value)));
    }
    emit valueChanged();
}

void GeometryWidget::setPreset(const Preset &preset)
{
    // Only the panel's own signals are blocked, not those of the controls. The rotation slider
    // therefore still runs its handler, which updates the spin box, while the panel's valueChanged
    // stays silent. The earlier state is restored at the end, so a caller that had already blocked
    // the panel keeps it blocked.
    const bool blocked = blockSignals(true);
    const GeometryPreset &g = preset.geometryPreset;
    rotateSlider->setValue(sliderPosition(g.angle));
    constrainCropCheckBox->setChecked(g.constrainCrop);
    distortion.slider->setValue(g.distortion);
    flipHButton->setChecked(g.flipHorizontal);
    flipVButton->setChecked(g.flipVertical);
    horizontal.slider->setValue(g.horizontal);
    showGridCheckBox->setChecked(g.showGrid);
    vertical.slider->setValue(g.vertical);
    aspect.slider->setValue(g.aspect);
    blockSignals(blocked);
}

void GeometryWidget::readPreset(Preset &preset)
{
    GeometryPreset &g = preset.geometryPreset;
    // Reads the slider, not the spin box. A preset angle of 0.75 shown through setPreset() comes
    // back as 0.7, since the slider holds tenths only.
    g.angle = float(rotateSlider->value()) / 10.0f;
    g.constrainCrop = constrainCropCheckBox->isChecked();
    g.distortion = distortion.slider->value();
    g.flipHorizontal = flipHButton->isChecked();
    g.flipVertical = flipVButton->isChecked();
    g.horizontal = horizontal.slider->value();
    g.showGrid = showGridCheckBox->isChecked();
    g.vertical = vertical.slider->value();
    g.aspect = aspect.slider->value();
}

// Only sliders are given a default value; the four check boxes are left alone. The angle must pass
// through sliderPosition() to become tenths like the slider itself.
void GeometryWidget::setDefault(const Preset &preset)
{
    const GeometryPreset &g = preset.geometryPreset;
    distortion.slider->setDefaultValue(g.distortion);
    vertical.slider->setDefaultValue(g.vertical);
    horizontal.slider->setDefaultValue(g.horizontal);
    rotateSlider->setDefaultValue(sliderPosition(g.angle));
    aspect.slider->setDefaultValue(g.aspect);
}

void GeometryWidget::reset()
{
    // setPreset() is silent, so the signal is emitted by hand afterwards. Listeners get one change
    // for the whole reset instead of one per control.
    setPreset(Preset());
    emit valueChanged();
}

void GeometryWidget::discardChanges()
{
    // Clicking the real button runs whatever is connected to it. A disabled button ignores
    // click(), and then nothing is discarded.
    cancelButton()->click();
}

void GeometryWidget::locateDistortion() { locate(distortion); }
// Perspective covers two neighbouring rows, so it goes from the label of the vertical row to the
// spin box of the horizontal one.
void GeometryWidget::locatePerspective() { locate(vertical.label, horizontal.spinBox); }
void GeometryWidget::locateAspect() { locate(aspect); }
void GeometryWidget::locateFlip() { locate(flipLabel, flipVButton); }
void GeometryWidget::locateFlipHorizontal() { locate(flipHButton, flipHButton); }
void GeometryWidget::locateFlipVertical() { locate(flipVButton, flipVButton); }

bool GeometryWidget::applySearchKey(const QString &suffix, const QVariant &value, Preset &preset)
{
    // The flips were toggled by the entry itself; the numbers are written here.
    if (suffix == QLatin1String("distortion")) {
        // The number goes into the given preset, not onto the slider. It is cut to a whole number,
        // 12.9 to 12, is not limited to the slider range here, and is 0 if the variant can't be
        // converted.
        preset.geometryPreset.distortion = int(value.toDouble());
        locateDistortion();
    } else if (suffix == QLatin1String("aspect")) {
        preset.geometryPreset.aspect = int(value.toDouble());
        locateAspect();
    } else if (suffix == QLatin1String("perspective")) {
        // Two sliders share this entry, so the value is not used and the user is only led to them.
        locatePerspective();
    } else if (suffix == QLatin1String("flip")) {
        locateFlip();
    } else if (suffix == QLatin1String("flipHorizontal")) {
        locateFlipHorizontal();
    } else if (suffix == QLatin1String("flipVertical")) {
        locateFlipVertical();
    } else {
        // An unknown suffix leaves the preset unchanged and tells the caller that the key was not
        // handled.
        return false;
    }
    return true;
}

bool GeometryWidget::atDefaults(const Document &doc) const
{
    // Compares the preset stored in the document, not the controls, so a change on screen counts
    // only once it has been written there.
    return doc.preset.geometryPreset.isEqual(Preset().geometryPreset);
}
