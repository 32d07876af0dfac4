#pragma once
// The geometry tool: lens distortion, vertical and horizontal keystone, aspect,
// a fine rotation of up to ten degrees, mirroring, "Constrain crop" and the
// alignment grid.
#include "gui/panels/adjustmentpanel.h"

class QCheckBox;
class LabelDoubleSpinBox;

class GeometryWidget : public AdjustmentPanel
{
    Q_OBJECT
protected:
    bool atDefaults(const Document &doc) const override;

public:
    explicit GeometryWidget(QWidget *parent = nullptr);

    void readPreset(Preset &preset) override;
    void setPreset(const Preset &preset) override;
    void setDefault(const Preset &preset) override;
    QString usageName() const override { return QStringLiteral("Geometry"); }
    bool applySearchKey(const QString &suffix, const QVariant &value, Preset &preset) override;
    void reset() override;

    // Cancels as the Cancel button does (an undo left the tool's range).
    void discardChanges();

    void locateDistortion();
    void locatePerspective();
    void locateAspect();
    void locateFlip();
    void locateFlipHorizontal();
    void locateFlipVertical();

    // Slider position of an angle in degrees (tenths, truncated in single precision).
    static int sliderPosition(float angle);

    Row distortion, vertical, horizontal, aspect;
    QLabel *rotateLabel = nullptr;
    Slider *rotateSlider = nullptr;
    LabelDoubleSpinBox *rotateSpinBox = nullptr;
    QLabel *flipLabel = nullptr;
    QCheckBox *flipHButton = nullptr;
    QCheckBox *flipVButton = nullptr;
    QCheckBox *constrainCropCheckBox = nullptr;
    QCheckBox *showGridCheckBox = nullptr;

private slots:
    void on_rotateSlider_valueChanged(int value);
    void on_rotateSpinBox_valueChanged(double value);
};
