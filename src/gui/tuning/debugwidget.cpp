/*
 * Connects the tuning panel's controls to four stores: the widget's own Preset "working", the
 * shared TuningValues, the parameter file and the open document's preset. setPreset() fills the
 * controls from a preset and TuningValues, and readPreset() carries many of them back; the
 * automatic, wrinkle and face mask groups have slots of their own that write TuningValues.
 * Controls keep signalling while they are filled, so three guard flags hold back the slots that
 * would store or compute from a half-filled form. The test buttons estimate corrections on a
 * reduced copy of the document's first image, write them into the document's preset and then
 * announce it through publish().
 */
#include "gui/tuning/debugwidget.h"

#include "algorithms/autocorrection.h"
#include "algorithms/blur.h"
#include "algorithms/colorize/restorelib.h"
#include "algorithms/saturationhistogram.h"
#include "engine/engine.h"
#include "gui/widgets/combobox.h"
#include "gui/dialogs/batchloadingdialog.h"
#include "gui/tuning/debugsettingsfile.h"
#include "gui/tuning/debugwidgetform.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/splineviewer.h"
#include "presets/tuningvalues.h"
#include "tools/graduated.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOption>

namespace {
// Shared by the whole process rather than held per widget, because showDiagnostic() uses it
// without any state of its own. While it is empty, pictures open in a window.
DebugWidget::DiagnosticRunner g_diagnosticRunner;
}

// The position in this list is the item index of both blend mode combos, so its order has to match
// modeNames in the constructor. Item 2, "Screen", is stored as modes[2], CompositionMode_Screen;
// inserting a mode in one list alone would shift the meaning of the items after it.
const QVector<int> &DebugWidget::compositionModes()
{
    static const QVector<int> modes = {QPainter::CompositionMode_SourceOver, QPainter::CompositionMode_Multiply,
                                       QPainter::CompositionMode_Screen,     QPainter::CompositionMode_Overlay,
                                       QPainter::CompositionMode_Darken,     QPainter::CompositionMode_Lighten,
                                       QPainter::CompositionMode_ColorDodge, QPainter::CompositionMode_ColorBurn,
                                       QPainter::CompositionMode_HardLight,  QPainter::CompositionMode_SoftLight,
                                       QPainter::CompositionMode_Difference, QPainter::CompositionMode_Exclusion};
    return modes;
}

// Passing an empty runner brings back the window that showDiagnostic() opens by itself.
void DebugWidget::setDiagnosticRunner(DiagnosticRunner runner) { g_diagnosticRunner = std::move(runner); }

void DebugWidget::showDiagnostic(const QImage &image)
{
    if (g_diagnosticRunner) {
        g_diagnosticRunner(image);
        return;
    }
    // The label has no parent, so it opens as a separate window and nobody else owns it;
    // WA_DeleteOnClose is what frees it when the user closes it.
    auto *label = new QLabel;
    label->setAttribute(Qt::WA_DeleteOnClose);
    label->setWindowTitle(QString());
    label->setPixmap(QPixmap::fromImage(image));
    label->resize(image.size());
    label->show();
}

// Order matters here: the form is built first, then the connections and combo items are made, and
// load() comes last. load() ends in setPreset(), which selects combo entries by index and so needs
// the items to be there already. The connections are live by then, and setPreset() relies on its
// guards to keep them quiet.
DebugWidget::DebugWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new DebugWidgetForm)
{
    ui->setupUi(this);
    // Keeps the panel a window of its own even when it has a parent; without the flag it would be
    // drawn inside the parent.
    setWindowFlag(Qt::Window);
    DebugWidgetForm *f = ui;

    // The casts give the braced list one element type, which the loop needs to deduce it. The
    // connections go from signal to signal: the panel only passes on that something moved, and the
    // value is fetched later by readPreset().
    for (QSlider *s : {static_cast<QSlider *>(f->expLevelDbgSlider), static_cast<QSlider *>(f->expSatDbgSlider),
                       static_cast<QSlider *>(f->expComprDbgSlider), static_cast<QSlider *>(f->hueSliderPos),
                       static_cast<QSlider *>(f->hueSliderRange), static_cast<QSlider *>(f->hueSliderSmooth),
                       static_cast<QSlider *>(f->gpuSharpnessDbgSlider), static_cast<QSlider *>(f->skinBlurRadiusSlider)})
        connect(s, &QSlider::valueChanged, this, &DebugWidget::valueChanged);
    for (QDoubleSpinBox *box : {f->hSpinBox, f->sSpinBox, f->thresholdSpinBox})
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &DebugWidget::valueChanged);
    for (QCheckBox *box : {f->gShowFrame, f->gShowEyesMask, f->gShowEyesMask_2, f->gShowLipsMask, f->gShowFaceMask,
                           f->gShowRednessMask, f->gShowGlareMask})
        connect(box, &QCheckBox::toggled, this, &DebugWidget::valueChanged);
    connect(f->hpRadiusSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &DebugWidget::valueChanged);
    // The radius has its own slot because a new value needs a precompute and not just a fresh
    // readPreset().
    connect(f->expRadDbgSlider, &QSlider::valueChanged, this, &DebugWidget::precomputeValueChanged);
    connect(f->saveButton, &QPushButton::clicked, this, &DebugWidget::save);
    connect(f->resetButton, &QPushButton::clicked, this, &DebugWidget::load);
    // Qt runs the slots of one signal in the order they were connected, so load() has already put
    // the file's values in place when this precompute starts. Swapping the two lines would
    // precompute with the values being discarded.
    connect(f->resetButton, &QPushButton::clicked, this, &DebugWidget::precomputeValueChanged);

    for (QDoubleSpinBox *box : {f->hPower, f->sPower, f->wPower, f->bPower, f->tintPower, f->tempPower, f->wbRange,
                                f->ePower, f->cPower})
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &DebugWidget::updateAuto);
    for (QSpinBox *box : {f->hShift, f->sShift, f->wShift, f->bShift, f->eShift, f->cShift})
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &DebugWidget::updateAuto);
    connect(f->cbRangeSlider, &QSlider::valueChanged, this, &DebugWidget::updateAuto);

    for (QSlider *s : {f->blurEyesMaskSlider, f->scaleEyesMaskSlider, f->blurInMouthMaskSlider,
                       f->scaleInMouthMaskSlider, f->blurOutMouthMaskSlider, f->scaleOutMouthMaskSlider,
                       f->blurBrowsMaskSlider, f->sizeBrowsMaskSlider, f->blurUnderNoseMaskSlider,
                       f->scaleUnderNoseMaskSlider, f->blurFaceMaskSlider, f->scaleFaceMaskSlider})
        connect(s, &QSlider::valueChanged, this, &DebugWidget::updateFaceMasks);
    for (QSpinBox *box : {f->hFaceMaskSpinBox, f->lFaceMaskSpinBox})
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &DebugWidget::updateFaceMasks);

    // Same order as compositionModes(), entry for entry; the combos store no mode with their
    // items, only this position.
    static const char *const modeNames[] = {"Normal",      "Multiply",   "Screen",    "Overlay",
                                            "Darken",      "Lighten",    "Color dodge", "Color burn",
                                            "Hard light",  "Soft light", "Difference", "Exclusion"};
    for (QComboBox *box : {f->skinToneBlendModeComboBox, f->skinBlurBlendModeComboBox}) {
        for (const char *name : modeNames)
            box->addItem(tr(name));
        box->view()->setItemDelegate(new ComboBoxPopupItemDelegate(box));
        // Connected after the items are added, because the first addItem() moves the current index
        // from -1 to 0 and would otherwise emit valueChanged() during construction.
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DebugWidget::valueChanged);
    }

    connect(f->wrinklesShowMaskCB, &QCheckBox::toggled, this, &DebugWidget::updateWrinkles);
    connect(f->plasticWrinklesBlurRadiusSlider, &QSlider::valueChanged, this, &DebugWidget::updateWrinkles);
    connect(f->plasticWrinklesMaskRangeSlider, &QSlider::valueChanged, this, &DebugWidget::updateWrinkles);
    connect(f->plasticWrinklesStrengeSB, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &DebugWidget::updateWrinkles);

    // Runs once everything is connected and the combos are filled, so the panel starts with the
    // stored parameters, or with the present ones if the file is refused.
    load();
}

DebugWidget::~DebugWidget()
{
    delete ui;
}

// A plain QWidget subclass does not paint a style sheet's background or border by itself; drawing
// PE_Widget through the style adds them.
void DebugWidget::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// Works in three steps: display and strength values go to TuningValues, the sliders of the shown
// ranges go to working, and then working's tuning tables are copied to preset. Fields of preset
// that are not named here keep their values, so a document's own adjustments survive. The
// automatic powers and shifts and the face mask values are left out, since updateAuto() and
// updateFaceMasks() store those.
void DebugWidget::readPreset(Preset &preset)
{
    const DebugWidgetForm *f = ui;
    TuningValues::update([this](TuningValues &t) {
        const DebugWidgetForm *f = ui;
        t.showFaceFrame = f->gShowFrame->isChecked();
        t.showFaceMask = f->gShowFaceMask->isChecked();
        t.showEyesMask = f->gShowEyesMask->isChecked();
        t.showEyesShadowMask = f->gShowEyesMask_2->isChecked();
        t.showLipsMask = f->gShowLipsMask->isChecked();
        t.showGlareMask = f->gShowGlareMask->isChecked();
        t.showRednessMask = f->gShowRednessMask->isChecked();
        t.skinBlurRadius = f->skinBlurRadiusSlider->value();
        // A combo without a current item keeps the mode it had.
        const QVector<int> &modes = compositionModes();
        // The index is -1 when setPreset() found no entry for the stored mode, so the range check
        // also protects modes[] from that.
        const int blurIndex = f->skinBlurBlendModeComboBox->currentIndex();
        if (blurIndex >= 0 && blurIndex < modes.size())
            t.skinBlurBlendMode = modes[blurIndex];
        const int toneIndex = f->skinToneBlendModeComboBox->currentIndex();
        if (toneIndex >= 0 && toneIndex < modes.size())
            t.skinToneBlendMode = modes[toneIndex];
        t.highPassRadius = f->hpRadiusSpinBox->value();
        t.partExposureRadius = float(f->expRadDbgSlider->value());
        t.hdrBlur = f->aHdrBlurSlider->value();
        t.hdrCoefficient = f->aCoefficientSlider->value();
        t.hdrShift = f->aShiftSlider->value();
        t.skyColorBlur = f->aSkyColorSlider->value();
        t.skyMaskBlur = f->aSkyMaskSlider->value();
        t.skyCoefficient = f->aSkyCoefficientSlider->value();
        t.exposureCoefficient = f->aExpCoefficientSlider->value();
        t.contrastCoefficient = f->aContrastCoefficientSlider->value();
        t.vibranceCoefficient = f->aVibranceCoefficientSlider->value();
        for (int i = 0; i < 7; ++i)
            t.facePlasticK[i] = float(f->facePlasticK[i]->value());
        for (int i = 0; i < 6; ++i)
            t.eyePlasticK[i] = float(f->eyePlasticK[i]->value());
    });

    // The sliders belong to the range in partExpShown, which is not necessarily the combo's
    // current item: while a change of item is being handled the combo is already one step ahead.
    // Indexing by the combo would write one range's numbers into another.
    PartExpPreset &range = working.partExp[partExpShown];
    range.level = f->expLevelDbgSlider->value();
    range.sat = f->expSatDbgSlider->value();
    range.amp = f->expComprDbgSlider->value();
    HslPreset &band = working.hsl[hueShown];
    band.centre = f->hueSliderPos->value();
    band.range = f->hueSliderRange->value();
    band.smooth = f->hueSliderSmooth->value();
    working.gpuSharpness = f->gpuSharpnessDbgSlider->value();

    // save() and this class's own callers may pass working itself, and then there is nothing to
    // copy. Otherwise field by field copies keep the rest of each record, which a whole assignment
    // would overwrite.
    if (&preset != &working) {
        for (int i = 0; i < HslPreset::BandCount; ++i) {
            preset.hsl[i].centre = working.hsl[i].centre;
            preset.hsl[i].range = working.hsl[i].range;
            preset.hsl[i].smooth = working.hsl[i].smooth;
        }
        // None of the controls read here edits the curves, so they go over as working holds them.
        // The main exposure and the region exposure receive the same curves and tables, as the
        // part exposure ranges below do.
        for (ExposurePreset *e : {&preset.exposure, &preset.regionSettings.exposure}) {
            e->curveUp = working.exposure.curveUp;
            e->tableUp = working.exposure.tableUp;
            e->curveDown = working.exposure.curveDown;
            e->tableDown = working.exposure.tableDown;
        }
        for (PartExpPreset *records : {preset.partExp, preset.regionSettings.partExp}) {
            for (int i = 0; i < PartExpPreset::RangeCount; ++i) {
                records[i].level = working.partExp[i].level;
                records[i].sat = working.partExp[i].sat;
                records[i].amp = working.partExp[i].amp;
            }
        }
        preset.gpuSharpness = working.gpuSharpness;
    }

    // Vignetting and patch values go straight from the controls to the preset passed in. save()
    // passes working, which is how they reach the record that capture() builds.
    VignettingPreset &v = preset.vignettingPreset;
    v.vignettingS = float(f->sSpinBox->value());
    v.vignettingH = float(f->hSpinBox->value());
    v.vThreshold = float(f->thresholdSpinBox->value());
    InpaintParams &p = preset.inpaintParams;
    p.patchSize = f->patchSizeSpinBox->value();
    p.lookupSize = f->lookupSizeSpinBox->value();
    p.lookupFactor = float(f->lookupFactorSpinBox->value());
    p.lookupIncrement = f->lookupIncrementSpinBox->value();
    p.blendSize = f->blendSizeSpinBox->value();
    p.blendThreshold = float(f->blendThresholdSpinBox->value());
    p.blendDecay = float(f->blendDecaySpinBox->value());
    p.blendScales = f->blendScalesSpinBox->value();
    p.isBlendOuter = f->isBlendOuterCheckBox->isChecked() ? 1 : 0;
    p.radius = f->radiusSpinBox->value();
}

// Blocking this widget's signals silences its own valueChanged(), but the child controls still
// signal and their slots still run. The three flags deal with those: settingPreset postpones the
// precompute, faceMaskGuard stops updateFaceMasks() and autoGuard stops updateAuto(). A control
// added here whose slot writes values back needs the same protection.
void DebugWidget::setPreset(const Preset &preset)
{
    DebugWidgetForm *f = ui;
    // A copy, not a reference, because slots such as setStep() may write TuningValues while the
    // controls are being filled; the values shown all come from one moment.
    const TuningValues t = TuningValues::current();
    const bool wasBlocked = blockSignals(true);
    settingPreset = true;
    // updateFaceMasks() reads its 14 controls together. Without the flag, setting the first would
    // store the old positions of the other 13 and rebuild the masks, and this would repeat with
    // each control that changes.
    faceMaskGuard = true;

    f->gShowFrame->setChecked(t.showFaceFrame);
    f->gShowFaceMask->setChecked(t.showFaceMask);
    f->gShowEyesMask->setChecked(t.showEyesMask);
    f->gShowEyesMask_2->setChecked(t.showEyesShadowMask);
    f->gShowLipsMask->setChecked(t.showLipsMask);
    f->gShowGlareMask->setChecked(t.showGlareMask);
    f->gShowRednessMask->setChecked(t.showRednessMask);
    f->skinBlurRadiusSlider->setValue(t.skinBlurRadius);
    // indexOf() gives -1 for a mode outside the list, which leaves the combo without a current
    // item instead of showing a mode that is not in use.
    f->skinBlurBlendModeComboBox->setCurrentIndex(compositionModes().indexOf(t.skinBlurBlendMode));
    f->skinToneBlendModeComboBox->setCurrentIndex(compositionModes().indexOf(t.skinToneBlendMode));
    f->hpRadiusSpinBox->setValue(t.highPassRadius);
    f->blurEyesMaskSlider->setValue(t.eyesMaskBlur);
    f->blurBrowsMaskSlider->setValue(t.browsMaskBlur);
    f->blurInMouthMaskSlider->setValue(t.inMouthMaskBlur);
    f->blurOutMouthMaskSlider->setValue(t.outMouthMaskBlur);
    f->blurFaceMaskSlider->setValue(t.faceMaskBlur);
    f->blurUnderNoseMaskSlider->setValue(t.underNoseMaskBlur);
    f->scaleEyesMaskSlider->setValue(t.eyesMaskScale);
    f->sizeBrowsMaskSlider->setValue(t.browsMaskSize);
    f->scaleInMouthMaskSlider->setValue(t.inMouthMaskScale);
    f->scaleOutMouthMaskSlider->setValue(t.outMouthMaskScale);
    f->scaleFaceMaskSlider->setValue(t.faceMaskScale);
    f->scaleUnderNoseMaskSlider->setValue(t.underNoseMaskScale);
    f->hFaceMaskSpinBox->setValue(t.faceMaskH);
    f->lFaceMaskSpinBox->setValue(t.faceMaskL);

    // An empty combo reports -1, which the bound turns into 0, so the index is valid for
    // partExp[]. From here on the sliders belong to this range, and later reads store them under
    // it.
    partExpShown = qBound(0, f->partExpComboBox->currentIndex(), PartExpPreset::RangeCount - 1);
    const PartExpPreset &range = preset.partExp[partExpShown];
    f->expLevelDbgSlider->setValue(range.level);
    f->expSatDbgSlider->setValue(range.sat);
    f->expComprDbgSlider->setValue(range.amp);
    // The slider holds whole numbers, so a stored radius of 12.7 shows as 12, and the next
    // readPreset() stores 12. If the position changes, its slot only marks a precompute as
    // pending.
    f->expRadDbgSlider->setValue(int(t.partExposureRadius));
    faceMaskGuard = false;

    hueShown = qBound(0, f->hueComboBox->currentIndex(), HslPreset::BandCount - 1);
    const HslPreset &band = preset.hsl[hueShown];
    f->hueSliderPos->setValue(band.centre);
    f->hueSliderRange->setValue(band.range);
    f->hueSliderSmooth->setValue(band.smooth);
    f->gpuSharpnessDbgSlider->setValue(preset.gpuSharpness);
    f->sSpinBox->setValue(preset.vignettingPreset.vignettingS);
    f->hSpinBox->setValue(preset.vignettingPreset.vignettingH);
    f->thresholdSpinBox->setValue(preset.vignettingPreset.vThreshold);

    const InpaintParams &p = preset.inpaintParams;
    f->patchSizeSpinBox->setValue(p.patchSize);
    f->lookupSizeSpinBox->setValue(p.lookupSize);
    f->lookupFactorSpinBox->setValue(p.lookupFactor);
    f->lookupIncrementSpinBox->setValue(p.lookupIncrement);
    f->blendSizeSpinBox->setValue(p.blendSize);
    f->blendThresholdSpinBox->setValue(p.blendThreshold);
    f->blendDecaySpinBox->setValue(p.blendDecay);
    f->blendScalesSpinBox->setValue(p.blendScales);
    f->isBlendOuterCheckBox->setChecked(p.isBlendOuter != 0);
    f->radiusSpinBox->setValue(p.radius);

    // updateAuto() also stores its whole group at once. Unguarded, a change to wPower would write
    // the previous positions of the controls below it before they are set.
    autoGuard = true;
    // Stored steps count from 0 and the boxes from 1: a stored 2 shows as 3, and setStep() turns 3
    // back into 2. That slot does not look at autoGuard, but it writes back the number just shown.
    f->orderPartExp->setValue(t.autoStepOrder[0] + 1);
    f->orderExposure->setValue(t.autoStepOrder[1] + 1);
    f->orderContrast->setValue(t.autoStepOrder[2] + 1);
    f->orderWb->setValue(t.autoStepOrder[3] + 1);
    f->wPower->setValue(t.whitesPower);
    f->bPower->setValue(t.blacksPower);
    f->hPower->setValue(t.highlightsPower);
    f->sPower->setValue(t.shadowsPower);
    f->wShift->setValue(t.whitesShift);
    f->bShift->setValue(t.blacksShift);
    f->hShift->setValue(t.highlightsShift);
    f->sShift->setValue(t.shadowsShift);
    f->tintPower->setValue(t.wbTintPower);
    f->tempPower->setValue(t.wbTempPower);
    f->wbRange->setValue(t.whiteBalanceRange);
    f->cbRangeSlider->setValue(int(t.colorBalanceRange));
    f->ePower->setValue(t.exposurePower);
    f->eShift->setValue(t.exposureShift);
    f->cPower->setValue(t.contrastPower);
    f->cShift->setValue(t.contrastShift);
    f->aHdrSlider->setValue(preset.autoImprove.hdrValue);
    f->aHdrBlurSlider->setValue(t.hdrBlur);
    autoGuard = false;
    settingPreset = false;
    // Restores the earlier state instead of passing false, so a caller that had blocked the
    // widget's signals finds them still blocked.
    blockSignals(wasBlocked);
    // A radius change asked for a precompute: it runs now that every control is set.
    if (precomputePending) {
        precomputePending = false;
        precomputeValueChanged();
    }
}

// The slider's signals are not blocked here, so a position other than 0 is reported as a change,
// unlike the reset in on_aFullAutoButton_clicked().
void DebugWidget::resetHdrSlider()
{
    ui->aHdrSlider->setValue(0);
}

int DebugWidget::historyLimitMb() const
{
    return ui->hLimitSpinBox->value();
}

void DebugWidget::setHistoryUsage(int mb)
{
    ui->hUsageLabel->setText(QString::number(mb) + QStringLiteral(" mb"));
}

void DebugWidget::setHistoryComputeTime(int ms)
{
    ui->hComputeHistoryTimeLabel->setText(QString::number(ms) + QStringLiteral(" ms"));
}

// One slot serves the whole group, so it stores every value of the group whichever control moved.
// It emits no signal and starts no computation itself.
void DebugWidget::updateAuto()
{
    if (autoGuard)
        return;
    TuningValues::update([this](TuningValues &t) {
        const DebugWidgetForm *f = ui;
        t.whitesPower = float(f->wPower->value());
        t.blacksPower = float(f->bPower->value());
        t.highlightsPower = float(f->hPower->value());
        t.shadowsPower = float(f->sPower->value());
        t.whitesShift = f->wShift->value();
        t.blacksShift = f->bShift->value();
        t.highlightsShift = f->hShift->value();
        t.shadowsShift = f->sShift->value();
        t.wbTintPower = float(f->tintPower->value());
        t.wbTempPower = float(f->tempPower->value());
        t.whiteBalanceRange = float(f->wbRange->value());
        t.colorBalanceRange = float(f->cbRangeSlider->value());
        t.exposurePower = float(f->ePower->value());
        t.exposureShift = f->eShift->value();
        t.contrastPower = float(f->cPower->value());
        t.contrastShift = f->cShift->value();
    });
}

// Reads eight controls, but the constructor connects four of them: the mask check box, the blur
// radius, the mask range and the strength. The other four are picked up along with a change of one
// of those, or by the button that creates the mask.
void DebugWidget::updateWrinkles()
{
    TuningValues::update([this](TuningValues &t) {
        const DebugWidgetForm *f = ui;
        t.wrinklesShowMask = f->wrinklesShowMaskCB->isChecked();
        t.wrinklesBlurRadius = f->plasticWrinklesBlurRadiusSlider->value();
        t.wrinklesMaskRange = f->plasticWrinklesMaskRangeSlider->value();
        t.wrinklesStrength = float(f->plasticWrinklesStrengeSB->value());
        t.wrinklesImageBlurRadius = f->plasticWrinklesImageBlurRadiusSlider->value();
        t.wrinklesMaskContrast = f->plasticWrinklesMaskContrastSlider->value();
        t.wrinklesMaskContrastPoint = f->plasticWrinklesMaskContrastPointSlider->value();
        t.wrinklesMaskPower = f->plasticWrinklesMaskPowerSlider->value();
    });
    Engine::instance()->moved(true);
}

// Without an open document the change is not stored at all, so TuningValues keep their earlier
// mask numbers whatever the sliders show.
void DebugWidget::updateFaceMasks()
{
    if (faceMaskGuard || !Engine::instance()->currentDocument())
        return;
    TuningValues::update([this](TuningValues &t) {
        const DebugWidgetForm *f = ui;
        t.eyesMaskBlur = f->blurEyesMaskSlider->value();
        t.browsMaskBlur = f->blurBrowsMaskSlider->value();
        t.inMouthMaskBlur = f->blurInMouthMaskSlider->value();
        t.outMouthMaskBlur = f->blurOutMouthMaskSlider->value();
        t.faceMaskBlur = f->blurFaceMaskSlider->value();
        t.underNoseMaskBlur = f->blurUnderNoseMaskSlider->value();
        t.eyesMaskScale = f->scaleEyesMaskSlider->value();
        t.browsMaskSize = f->sizeBrowsMaskSlider->value();
        t.inMouthMaskScale = f->scaleInMouthMaskSlider->value();
        t.outMouthMaskScale = f->scaleOutMouthMaskSlider->value();
        t.faceMaskScale = f->scaleFaceMaskSlider->value();
        t.underNoseMaskScale = f->scaleUnderNoseMaskSlider->value();
        t.faceMaskH = f->hFaceMaskSpinBox->value();
        t.faceMaskL = f->lFaceMaskSpinBox->value();
    });
    // createMasks() receives only the picture and no mask settings, so the new values are stored
    // first; valueChanged() follows when the masks are in place.
    rebuildFaceMasks();
    emit valueChanged();
}

void DebugWidget::rebuildFaceMasks()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    // The renderer reads the masks being replaced.
    engine->waitRenderer();
    // Taken by reference so that the new masks end up in the document's own records; a copy would
    // be thrown away at the end of each pass.
    for (GlamourPreset &record : doc->preset.glamourPresets)
        record.face.createMasks(doc->preset.mainImg);
}

// updateWrinkles() calls moved(true) after the first wait, and rebuildFaceMasks() therefore waits
// for the renderer again right before replacing the masks. The final moved(true) comes after the
// rebuild, so it concerns the new masks.
void DebugWidget::on_createWrinklesMaskButton_clicked()
{
    Engine *engine = Engine::instance();
    if (!engine->currentDocument())
        return;
    engine->waitRenderer();
    updateWrinkles();
    rebuildFaceMasks();
    engine->moved(true);
}

// While setPreset() is filling the form it only leaves a note in precomputePending, and
// setPreset() calls back once at its end. That gives one precompute with the complete set of
// values, instead of one in the middle.
void DebugWidget::precomputeValueChanged()
{
    if (settingPreset) {
        precomputePending = true;
        return;
    }
    Engine *engine = Engine::instance();
    engine->precompute(true);
    engine->moved(true);
}

void DebugWidget::load()
{
    // Starting from a capture of the present state means that a record load() leaves untouched
    // holds the values already in use, so applying it changes nothing.
    DebugSettings settings = DebugSettings::capture(working, TuningValues::current());
    if (settings.load(DebugSettings::readPath()))
        TuningValues::update([this, &settings](TuningValues &t) { settings.applyTo(working, t); });
    // Done even when the file was refused: the controls then return to what working and
    // TuningValues hold, and unsaved slider positions are dropped.
    setPreset(working);
}

// readPreset() has to come first. capture() reads working and TuningValues, not the controls, so
// slider moves not yet read back would be missing from the file.
void DebugWidget::save()
{
    readPreset(working);
    QString error;
    const QString path = DebugSettings::savePath();
    if (!DebugSettings::save(path, DebugSettings::capture(working, TuningValues::current()), error))
        MainWindow::showWarningBox(this, tr("Warning"), tr("Can't save the file %1: %2").arg(path, error));
}

// hueShown still names the old range here, since only setPreset() moves it to the combo's index.
// Going from item 0 to item 2 stores the sliders in hsl[0], then setPreset() sets hueShown to 2
// and shows hsl[2]. Calling setPreset() first would lose the edits to range 0.
void DebugWidget::on_hueComboBox_currentIndexChanged(int)
{
    // The sliders still show the range chosen before: keep it, then show the new one.
    HslPreset &band = working.hsl[hueShown];
    band.centre = ui->hueSliderPos->value();
    band.range = ui->hueSliderRange->value();
    band.smooth = ui->hueSliderSmooth->value();
    setPreset(working);
}

// Hands over in the same way as the hue ranges: the sliders go to the range in partExpShown before
// setPreset() moves that index.
void DebugWidget::on_partExpComboBox_currentIndexChanged(int)
{
    PartExpPreset &range = working.partExp[partExpShown];
    range.level = ui->expLevelDbgSlider->value();
    range.sat = ui->expSatDbgSlider->value();
    range.amp = ui->expComprDbgSlider->value();
    setPreset(working);
}

namespace {
// The slot picks the step: 0 part exposure, 1 exposure, 2 contrast, 3 white balance, the same
// numbering setPreset() uses to fill the boxes. The boxes count from 1, hence the subtraction.
void setStep(int slot, int v)
{
    TuningValues::update([slot, v](TuningValues &t) { t.autoStepOrder[slot] = v - 1; });
}
}

void DebugWidget::on_orderPartExp_valueChanged(int v) { setStep(0, v); }
void DebugWidget::on_orderExposure_valueChanged(int v) { setStep(1, v); }
void DebugWidget::on_orderContrast_valueChanged(int v) { setStep(2, v); }
void DebugWidget::on_orderWb_valueChanged(int v) { setStep(3, v); }

void DebugWidget::on_hUpdateHistoryUsageButton_clicked()
{
    Engine::instance()->limitHistoryMemory();
}

void DebugWidget::on_spinBox_31_valueChanged(int) {}

void DebugWidget::on_doubleSpinBox_valueChanged(double v)
{
    TuningValues::update([v](TuningValues &t) { t.progressSpeed = v; });
    // The rate is kept in two places, in TuningValues and in this variable, so both are written on
    // each change.
    simulatedProgressRate = v;
}

void DebugWidget::on_spinBox_32_valueChanged(int v)
{
    // Integer division rounds down to a multiple of 8: 515 / 8 is 64, stored as 512, and anything
    // from 0 to 7 becomes 0. The same rounding is repeated below so that both copies agree.
    TuningValues::update([v](TuningValues &t) { t.scratchesMaskSize = v / 8 * 8; });
    restoreScratchesSize = v / 8 * 8;
}

void DebugWidget::on_spinBox_33_valueChanged(int v)
{
    TuningValues::update([v](TuningValues &t) { t.maxImageSize = v; });
    restoreMaxImageSize = v;
}

// Empty because the constructor connects this slider to updateAuto(), which stores the value with
// its group.
void DebugWidget::on_cbRangeSlider_valueChanged(int) {}

namespace {
// Sets a line field on both gradient tools and redraws their overlays.
void setGradientLines(const std::function<void(Graduated *)> &set)
{
    // dynamic_cast gives null both for a missing tool and for a tool of another type, so such a
    // mode is skipped. The redraw is requested once, after both tools have the new value.
    for (int mode : {16, 15})
        if (auto *tool = dynamic_cast<Graduated *>(SpotRemoval::forMode(mode)))
            set(tool);
    Engine::instance()->moved(true);
}
}

// The "under" controls set the dark line and the "over" controls the light line, for width here
// and for opacity further down.
void DebugWidget::on_underLineW_valueChanged(double w)
{
    setGradientLines([w](Graduated *tool) { tool->darkLineWidth = float(w); });
}

void DebugWidget::on_overLineW_valueChanged(double w)
{
    setGradientLines([w](Graduated *tool) { tool->lightLineWidth = float(w); });
}

void DebugWidget::on_underLineO_valueChanged(int o)
{
    setGradientLines([o](Graduated *tool) { tool->darkLineAlpha = o; });
}

void DebugWidget::on_overLineO_valueChanged(int o)
{
    setGradientLines([o](Graduated *tool) { tool->lightLineAlpha = o; });
}

void DebugWidget::on_aHdrSlider_valueChanged(int)
{
    emit valueChanged();
}

// Stores nothing itself: the new blur enters TuningValues when readPreset() runs.
void DebugWidget::on_aHdrBlurSlider_valueChanged(int)
{
    emit valueChanged();
}

void DebugWidget::on_aPortraitSlider_valueChanged(int) {}

void DebugWidget::on_aPortraitButton_clicked()
{
    ui->aPortraitSlider->setValue(70);
}

void DebugWidget::on_aVibranceButton_2_clicked()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    // Measures the full first image, not the reduced copy of the other test buttons, and leaves
    // the preset alone, so nothing is published.
    const QImage &image = doc->images[0];
    showDiagnostic(saturationHistogramImage(saturationHistogram(image)));
    showDiagnostic(saturationPicture(image));
}

namespace {
// The picture the test buttons measure: the document's image at exactly 768 x 768.
QImage testImage(const Document *doc)
{
    return Engine::analysisCopy(doc->images[0], QSize(768, 768));
}
}

// setPreset here is the engine's signal, not this widget's method. It goes out before
// valueChanged(), so listeners are offered the finished preset before they hear that the panel
// changed.
void DebugWidget::publish(const Preset &preset)
{
    emit Engine::instance()->setPreset(preset);
    emit valueChanged();
}

// Each button sets a single flag, so one correction can be judged alone. The work goes through the
// engine's own autoCorrect() at the same 768 x 768 size as testImage(), not through
// runEstimator(), and compute() follows once the correction is done.
void DebugWidget::runToneStep(bool whiteBalance, bool contrast, bool exposure, bool toneRanges)
{
    Engine *engine = Engine::instance();
    if (!engine->currentDocument())
        return;
    engine->autoCorrect(whiteBalance, contrast, exposure, toneRanges, false, nullptr, QSize(768, 768), nullptr);
    engine->compute();
}

void DebugWidget::on_wbButton_clicked() { runToneStep(true, false, false, false); }
void DebugWidget::on_contrastButton_clicked() { runToneStep(false, true, false, false); }
void DebugWidget::on_exposureButton_clicked() { runToneStep(false, false, true, false); }
void DebugWidget::on_toneButton_clicked() { runToneStep(false, false, false, true); }

// Stores the estimator's slider values first, because the computeAuto functions are handed only
// the picture and the preset. The result goes into preset and is not announced: the caller
// publishes after its last estimator. The picture is expected to be blurred already, as both
// callers do.
void DebugWidget::runEstimator(Estimator estimator, QImage &image, Preset &preset)
{
    const DebugWidgetForm *f = ui;
    switch (estimator) {
    case Estimator::Hdr: {
        const int coefficient = f->aCoefficientSlider->value(), shift = f->aShiftSlider->value();
        TuningValues::update([coefficient, shift](TuningValues &t) {
            t.hdrCoefficient = coefficient;
            t.hdrShift = shift;
        });
        computeAutoHdr(image, preset);
        // Showing the result must not look like a user's move: unblocked, the slider would emit
        // valueChanged() before the caller has published, and in a full run before the later steps
        // have finished.
        const bool was = f->aHdrSlider->blockSignals(true);
        f->aHdrSlider->setValue(preset.autoImprove.hdrValue);
        f->aHdrSlider->blockSignals(was);
        break;
    }
    case Estimator::Exposure: {
        const int coefficient = f->aExpCoefficientSlider->value();
        TuningValues::update([coefficient](TuningValues &t) { t.exposureCoefficient = coefficient; });
        computeAutoExposure(image, preset);
        break;
    }
    case Estimator::Contrast: {
        const int coefficient = f->aContrastCoefficientSlider->value();
        TuningValues::update([coefficient](TuningValues &t) { t.contrastCoefficient = coefficient; });
        computeAutoContrast(image, preset);
        break;
    }
    case Estimator::Vibrance: {
        const int coefficient = f->aVibranceCoefficientSlider->value();
        TuningValues::update([coefficient](TuningValues &t) { t.vibranceCoefficient = coefficient; });
        computeAutoVibrance(image, preset);
        break;
    }
    }
}

// Works on the document's preset as it stands, so pressing several buttons adds up their results;
// on_aFullAutoButton_clicked() starts from basePreset instead.
void DebugWidget::runSingle(Estimator estimator)
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    QImage image = testImage(doc);
    // The same blur of 20 as in the full run, so a single button measures the same picture.
    blur(image, image, 20.0f);
    runEstimator(estimator, image, doc->preset);
    publish(doc->preset);
}

void DebugWidget::on_aHdrButton_clicked() { runSingle(Estimator::Hdr); }
void DebugWidget::on_aContrastButton_clicked() { runSingle(Estimator::Contrast); }
void DebugWidget::on_aVibranceButton_clicked() { runSingle(Estimator::Vibrance); }
void DebugWidget::on_aExpButton_clicked() { runSingle(Estimator::Exposure); }

// readPreset() stores the same three values; copying them here lets a sky run use the sliders
// without waiting for that.
void DebugWidget::copySkyValues()
{
    const DebugWidgetForm *f = ui;
    const int color = f->aSkyColorSlider->value(), mask = f->aSkyMaskSlider->value();
    const int coefficient = f->aSkyCoefficientSlider->value();
    TuningValues::update([=](TuningValues &t) {
        t.skyColorBlur = color;
        t.skyMaskBlur = mask;
        t.skyCoefficient = coefficient;
    });
}

// Needs an open document, which both callers check before calling. It returns the sky mask and
// writes the correction into preset, leaving the publishing to the caller.
QImage DebugWidget::runSky(Preset &preset)
{
    Document *doc = Engine::instance()->currentDocument();
    QImage image = testImage(doc);
    // The colour blur held before this click.
    blur(image, image, float(TuningValues::current().skyColorBlur));
    // Comes after the blur and before the estimate. With 10 stored and the slider at 30, this
    // click blurs by 10 but estimates with the new coefficient, and leaves 30 stored for the next
    // click.
    copySkyValues();
    return computeAutoSky(image, preset);
}

void DebugWidget::on_aSkyButton_clicked()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    runSky(doc->preset);
    publish(doc->preset);
}

void DebugWidget::on_aSkyButton_2_clicked()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    QImage mask = runSky(doc->preset);
    // runSky() has just stored the sliders, so the mask blur is the position shown now, unlike the
    // colour blur used inside it.
    blur(mask, mask, float(TuningValues::current().skyMaskBlur));
    showDiagnostic(mask);
    publish(doc->preset);
}

// Restarts from basePreset, so earlier adjustments in the document's preset are dropped and
// repeated clicks do not add up. The ticked steps then run on one shared picture and write into
// the same preset, which is published at the end.
void DebugWidget::on_aFullAutoButton_clicked()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    DebugWidgetForm *f = ui;
    // The document's preset holds the face masks the renderer reads, so it may be replaced only
    // after the renderer has finished.
    engine->waitRenderer();
    doc->preset = doc->basePreset;
    const bool was = f->aHdrSlider->blockSignals(true);
    f->aHdrSlider->setValue(0);
    f->aHdrSlider->blockSignals(was);
    // Announces the bare starting preset before any step has run; publish() at the end announces
    // the corrected one.
    emit engine->setPreset(doc->preset);

    Preset &p = doc->preset;
    QImage image = testImage(doc);
    if (f->aPortraitCheckBox->isChecked())
        f->aPortraitSlider->setValue(70);
    // The curves are measured before the blur, on the unsmoothed picture. The blur works in place,
    // so moving this step below it would change its input.
    if (f->aCurvesCheckBox->isChecked())
        computeAutoCurves(image, p.curvePreset);
    blur(image, image, 20.0f);
    const std::pair<QCheckBox *, Estimator> steps[] = {{f->aHdrCheckBox, Estimator::Hdr},
                                                       {f->aExposureCheckBox, Estimator::Exposure},
                                                       {f->aContrastCheckBox, Estimator::Contrast},
                                                       {f->aVibranceCheckBox, Estimator::Vibrance}};
    // Runs in the order of the table: HDR, exposure, contrast, vibrance. A later step receives the
    // preset with the earlier results already in it, so reordering the table can change the
    // outcome.
    for (const auto &step : steps)
        if (step.first->isChecked())
            runEstimator(step.second, image, p);
    // Uses the picture already blurred by 20, where runSky() blurs a fresh copy by the stored
    // colour blur, so the result can differ from the sky button's. The returned mask is not needed
    // here.
    if (f->aSkyCheckBox->isChecked()) {
        copySkyValues();
        computeAutoSky(image, p);
    }
    publish(p);
}
