#pragma once
// Process-wide tuning values of the automatic corrections, face masks and
// renderers. The record holds its initial values from the start, so readers
// see a value before any tuning panel exists. Readers take a snapshot with
// TuningValues::current(); writers replace fields with TuningValues::update().
#include <functional>

struct TuningValues {
    // Tone ranges (autoToneRanges).
    float highlightsPower = 1.0f;
    float shadowsPower = 1.0f;
    float whitesPower = 1.0f;
    float blacksPower = 1.0f;
    int highlightsShift = 50;
    int shadowsShift = 20;
    int whitesShift = 20;
    int blacksShift = 50;

    // White and colour balance.
    float wbTintPower = 0.5f;
    float wbTempPower = 0.5f;
    float whiteBalanceRange = 0.35f;
    float colorBalanceRange = 50.0f;

    // Exposure and contrast.
    float exposurePower = 0.33f;
    int exposureShift = 117;
    float contrastPower = 1.0f;
    int contrastShift = 230;

    // Step kinds of the automatic correction, by slot.
    int autoStepOrder[4] = {0, 1, 2, 3};

    // Auto-improve estimators and the HDR / sky passes.
    int hdrBlur = 30;
    int hdrCoefficient = 20;
    int hdrShift = 60;
    int contrastCoefficient = 25;
    int vibranceCoefficient = 25;
    int exposureCoefficient = 25;
    int skyCoefficient = 50;
    int skyColorBlur = 0;
    int skyMaskBlur = 0;
    float partExposureRadius = 0.0f;

    // Debug display of the face masks.
    bool showFaceFrame = false;
    bool showFaceMask = false;
    bool showEyesMask = false;
    bool showEyesShadowMask = false;
    bool showLipsMask = false;
    bool showGlareMask = false;
    bool showRednessMask = false;

    // Glamour passes; the blend modes are QPainter composition modes.
    int skinBlurRadius = 17;
    int skinBlurBlendMode = 0;
    int skinToneBlendMode = 0;
    int highPassRadius = 11;

    // Face masks.
    int eyesMaskBlur = 18;
    int browsMaskBlur = 13;
    int inMouthMaskBlur = 10;
    int outMouthMaskBlur = 12;
    int faceMaskBlur = 15;
    int underNoseMaskBlur = 20;
    int eyesMaskScale = 139;
    int browsMaskSize = 6;
    int inMouthMaskScale = 100;
    int outMouthMaskScale = 100;
    int faceMaskScale = 97;
    int underNoseMaskScale = 137;
    int faceMaskH = 30;
    int faceMaskL = 30;

    // Face reshaping warp.
    float facePlasticK[7] = {0, 0, 0, 0, 0, 0, 0};
    float eyePlasticK[6] = {0, 0, 0, 0, 0, 0};

    // Wrinkles.
    bool wrinklesShowMask = false;
    int wrinklesMaskPower = 7;
    int wrinklesMaskContrastPoint = 28;
    int wrinklesMaskContrast = 25;
    int wrinklesImageBlurRadius = 19;
    float wrinklesStrength = 3.0f;
    int wrinklesMaskRange = 25;
    int wrinklesBlurRadius = 8;

    // Dialogs and the restoration module.
    double progressSpeed = 0.0014;
    int scratchesMaskSize = 512;
    int maxImageSize = 1024;

    // A copy of the process-wide values (any thread).
    static TuningValues current();
    // Replaces the process-wide values (any thread).
    static void setCurrent(const TuningValues &values);
    // Changes the process-wide values in place, atomically with respect to
    // other readers and writers (any thread). edit must not call back here.
    static void update(const std::function<void(TuningValues &)> &edit);
};
