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
    void on_aHdrSlider_valueChanged(int v);
    void on_aHdrBlurSlider_valueChanged(int v);
    void on_aPortraitSlider_valueChanged(int v);
    void on_aPortraitButton_clicked();
    void on_aVibranceButton_2_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static void showDiagnostic(const QImage &image);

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
