/*
 * Holds a bare table of widget pointers through which the tuning panel's code reaches its
 * controls. setupUi is the entry point, and the pointers mean nothing until it has run, because
 * none of them has an initialiser. They are plain pointers rather than QPointer, so they are not
 * cleared when a widget is deleted and must not be used once the window is gone. Members are
 * grouped by tab, and the quoted comment above each group gives the tab's name.
 */
#pragma once
// The tuning panel's form: fourteen tabs of raw parameter controls, each
// pointer named after its object. The panel owns the widgets through the parent
// tree; the form only holds the pointers.
class QCheckBox;
// Forward declarations are enough for pointers and keep the widget headers out of this one; code
// that calls into a control has to include that control's own header.
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class Slider;
class SubSlider;
class SplineViewer;

class DebugWidgetForm
{
public:
    void setupUi(QWidget *window);

    QGridLayout *gridLayout;
    QTabWidget *debugSettingsTabWidget;
    QPushButton *saveButton, *resetButton;

    // "CC"
    QComboBox *hueComboBox;
    Slider *hueSliderPos, *hueSliderRange, *hueSliderSmooth;
    QSpinBox *hueSpinBoxPos, *hueSpinBoxRange, *hueSpinBoxSmooth;
    // "Exp"
    QComboBox *ExpComboBox;
    SplineViewer *splineViewer;
    // "Part exp"
    Slider *expRadDbgSlider, *expLevelDbgSlider, *expSatDbgSlider, *expComprDbgSlider;
    // The suffixes are out of sequence here, so do not infer a box's slider from its number.
    QSpinBox *blacksSpinBox_5, *blacksSpinBox_2, *blacksSpinBox_3, *blacksSpinBox_4;
    QComboBox *partExpComboBox;
    // "GPU"
    Slider *gpuSharpnessDbgSlider;
    QSpinBox *gpuSharpnessSpinBox;
    // "Vignetting"
    QDoubleSpinBox *hSpinBox, *sSpinBox, *thresholdSpinBox;
    // "HB"
    QSpinBox *patchSizeSpinBox, *lookupSizeSpinBox, *lookupIncrementSpinBox, *blendSizeSpinBox, *blendScalesSpinBox,
        *radiusSpinBox;
    QDoubleSpinBox *lookupFactorSpinBox, *blendThresholdSpinBox, *blendDecaySpinBox;
    QCheckBox *isBlendOuterCheckBox;
    // "Line"
    QDoubleSpinBox *underLineW, *overLineW;
    QSpinBox *underLineO, *overLineO;
    // "Glamour"
    QCheckBox *gShowFrame, *gShowEyesMask, *gShowEyesMask_2, *gShowLipsMask, *gShowFaceMask, *gShowRednessMask,
        *gShowGlareMask;
    SubSlider *blurEyesMaskSlider, *scaleEyesMaskSlider, *blurInMouthMaskSlider, *scaleInMouthMaskSlider,
        *blurOutMouthMaskSlider, *scaleOutMouthMaskSlider, *skinBlurRadiusSlider, *blurBrowsMaskSlider,
        *sizeBrowsMaskSlider, *blurUnderNoseMaskSlider, *scaleUnderNoseMaskSlider, *blurFaceMaskSlider,
        *scaleFaceMaskSlider;
    // This tab has thirteen sliders and thirteen numbered boxes; the numbers do not say which
    // slider a box goes with, so check the layout before wiring or renaming one.
    QSpinBox *spinBox, *spinBox_2, *spinBox_3, *spinBox_4, *spinBox_5, *spinBox_6, *spinBox_7, *spinBox_8, *spinBox_9,
        *spinBox_10, *spinBox_11, *spinBox_12, *spinBox_13;
    QComboBox *skinBlurBlendModeComboBox, *skinToneBlendModeComboBox;
    QSpinBox *hpRadiusSpinBox, *hFaceMaskSpinBox, *lFaceMaskSpinBox;
    // "fPlastic"
    QDoubleSpinBox *facePlasticK[7];
    // Fixed-size arrays: valid indices are 0 to 6 for facePlasticK and 0 to 5 for eyePlasticK, so
    // one loop bound cannot serve both.
    QDoubleSpinBox *eyePlasticK[6];
    // "History"
    QSpinBox *hLimitSpinBox;
    QLabel *hUsageLabel, *hComputeHistoryTimeLabel;
    QPushButton *hUpdateHistoryUsageButton;
    // "Auto"
    QPushButton *toneButton, *exposureButton, *contrastButton, *wbButton;
    QSpinBox *orderPartExp, *orderExposure, *orderContrast, *orderWb;
    QDoubleSpinBox *hPower, *sPower, *wPower, *bPower, *tintPower, *tempPower, *wbRange, *ePower, *cPower;
    QSpinBox *hShift, *sShift, *wShift, *bShift, *eShift, *cShift, *eShift_2;
    SubSlider *cbRangeSlider;
    // "Auto 2"
    SubSlider *aPortraitSlider, *aHdrSlider, *aHdrBlurSlider, *aCoefficientSlider, *aShiftSlider,
        *aContrastCoefficientSlider, *aVibranceCoefficientSlider, *aSkyColorSlider, *aSkyMaskSlider,
        *aSkyCoefficientSlider, *aExpCoefficientSlider;
    // The numbering carries on from the Glamour tab's spinBox_13, since members of one class need
    // distinct names. The eleven boxes, 14 to 24, match the eleven sliders in number.
    QSpinBox *spinBox_14, *spinBox_15, *spinBox_16, *spinBox_17, *spinBox_18, *spinBox_19, *spinBox_20, *spinBox_21,
        *spinBox_22, *spinBox_23, *spinBox_24;
    QPushButton *aPortraitButton, *aHdrButton, *aContrastButton, *aVibranceButton, *aVibranceButton_2, *aSkyButton,
        *aSkyButton_2, *aExpButton, *aFullAutoButton;
    QCheckBox *aPortraitCheckBox, *aCurvesCheckBox, *aHdrCheckBox, *aExposureCheckBox, *aContrastCheckBox,
        *aVibranceCheckBox, *aSkyCheckBox;
    // "Wrinkles"
    QCheckBox *wrinklesShowMaskCB;
    SubSlider *plasticWrinklesBlurRadiusSlider, *plasticWrinklesMaskRangeSlider, *plasticWrinklesImageBlurRadiusSlider,
        *plasticWrinklesMaskContrastSlider, *plasticWrinklesMaskContrastPointSlider, *plasticWrinklesMaskPowerSlider;
    // Six boxes, 25 to 30, against the six sliders above.
    QSpinBox *spinBox_25, *spinBox_26, *spinBox_27, *spinBox_28, *spinBox_29, *spinBox_30;
    QDoubleSpinBox *plasticWrinklesStrengeSB;
    QPushButton *createWrinklesMaskButton;
    // "Lib"
    QSpinBox *spinBox_31, *spinBox_32, *spinBox_33;
    QDoubleSpinBox *doubleSpinBox;
    QLabel *scratchesMaskLabel, *maxImageSizeLabel;
};
