#pragma once
// The developer tuning panel: a hidden top-level window of raw algorithm
// constants. Its controls hold the process-wide tuning values, its working
// Preset and controls are copied into every document Preset on each preset
// read, and its history spin box is the edit history's memory limit.
#include "presets/preset.h"

#include <QVector>
#include <QWidget>

#include <functional>

class DebugWidgetForm;

class DebugWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DebugWidget(QWidget *parent = nullptr);
    ~DebugWidget() override;

    DebugWidgetForm *form() const { return ui; }
    const Preset &workingPreset() const { return working; }

    // Copies the panel into the tuning values and into preset.
    void readPreset(Preset &preset);
    // Shows the tuning values and preset in the controls without emitting valueChanged.
    void setPreset(const Preset &preset);
    // Sets the HDR slider to 0 (a change emits valueChanged).
    void resetHdrSlider();
    // Memory limit of the edit history, MiB.
    int historyLimitMb() const;
    void setHistoryUsage(int mb);
    void setHistoryComputeTime(int ms);
    // Copies the Wrinkles tab into the tuning values and redraws the view.
    void updateWrinkles();

    // The QPainter composition modes of the blend-mode combos, by index.
    static const QVector<int> &compositionModes();

    // Shows a diagnostic picture in a window of its own (tests read the pictures here).
    using DiagnosticRunner = std::function<void(const QImage &)>;
    static void setDiagnosticRunner(DiagnosticRunner runner);

signals:
    void valueChanged();

public slots:
    void load();
    void save();
    void precomputeValueChanged();
    void updateAuto();
    void updateFaceMasks();

    void on_hueComboBox_currentIndexChanged(int index);
    void on_partExpComboBox_currentIndexChanged(int index);
    void on_orderPartExp_valueChanged(int v);
    void on_orderExposure_valueChanged(int v);
    void on_orderContrast_valueChanged(int v);
    void on_orderWb_valueChanged(int v);
    void on_hUpdateHistoryUsageButton_clicked();
    void on_spinBox_31_valueChanged(int v);
    void on_doubleSpinBox_valueChanged(double v);
    void on_spinBox_32_valueChanged(int v);
    void on_spinBox_33_valueChanged(int v);
    void on_cbRangeSlider_valueChanged(int v);
    // The lines of the graduated and radial filters' overlays.
    void on_underLineW_valueChanged(double w);
    void on_overLineW_valueChanged(double w);
    void on_underLineO_valueChanged(int o);
    void on_overLineO_valueChanged(int o);
    void on_aHdrSlider_valueChanged(int v);
    void on_aHdrBlurSlider_valueChanged(int v);
    void on_aPortraitSlider_valueChanged(int v);
    void on_aPortraitButton_clicked();
    void on_aVibranceButton_2_clicked();
    void on_createWrinklesMaskButton_clicked();
    void on_wbButton_clicked();
    void on_contrastButton_clicked();
    void on_exposureButton_clicked();
    void on_toneButton_clicked();
    void on_aHdrButton_clicked();
    void on_aContrastButton_clicked();
    void on_aVibranceButton_clicked();
    void on_aExpButton_clicked();
    void on_aSkyButton_clicked();
    void on_aSkyButton_2_clicked();
    void on_aFullAutoButton_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Builds the masks of every face of the current document again (tuning values changed).
    void rebuildFaceMasks();
    static void showDiagnostic(const QImage &image);
    // One light step of the automatic correction on the current photo, then a recompute.
    void runToneStep(bool whiteBalance, bool contrast, bool exposure, bool toneRanges);
    // Auto-improve estimators on the test image, each after copying its coefficient.
    enum class Estimator { Hdr, Exposure, Contrast, Vibrance };
    void runEstimator(Estimator estimator, QImage &image, Preset &preset);
    // One estimator on the blurred test image of the current photo, into its Preset.
    void runSingle(Estimator estimator);
    // The sky estimator on the test image blurred by the colour blur held before; the mask.
    QImage runSky(Preset &preset);
    void copySkyValues();
    // Tells the panels about the changed document state.
    void publish(const Preset &preset);

    DebugWidgetForm *ui = nullptr;
    Preset working;
    bool autoGuard = false;
    bool faceMaskGuard = false;
    // setPreset is rewriting the controls; a precompute asked meanwhile waits for its end.
    bool settingPreset = false;
    bool precomputePending = false;
    // The hue range and partial-exposure record the sliders show.
    int hueShown = 0;
    int partExpShown = 0;
};
