/*
 * Couples the sharpening and blur values of a Preset to slider and spin-box pairs, next to an
 * embedded magnifier. setPreset and setDefault take a preset as input, while readPreset fills in
 * the caller's own. The valueChanged signal carries no values, so a listener has to fetch them
 * through readPreset.
 */
#pragma once
// The sharpness tab of the colour-correction page: unsharp mask (amount,
// radius, threshold) and blur (amount, opacity).
#include "presets/preset.h"

#include <QWidget>

class LabelDoubleSpinBox;
class LabelSpinBox;
class MiniView;
class QLabel;
class QPushButton;
class SubSlider;

class SharpnessWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SharpnessWidget(QWidget *parent = nullptr);

    void setPreset(const Preset &preset);
    void readPreset(Preset &preset);
    void setDefault(const Preset &preset);

    void locateSharpen();
    void locateBlur();
    MiniView *miniView() const { return m_miniView; }

    SubSlider *sharpAmountSlider = nullptr;
    LabelSpinBox *sharpAmountSpinBox = nullptr;
    SubSlider *sharpRadiusSlider = nullptr;
    LabelDoubleSpinBox *sharpRadiusSpinBox = nullptr;
    SubSlider *sharpTresholdSlider = nullptr;
    LabelSpinBox *sharpTresholdSpinBox = nullptr;
    SubSlider *blurAmountSlider = nullptr;
    LabelSpinBox *blurAmountSpinBox = nullptr;
    SubSlider *blurBlendSlider = nullptr;
    LabelSpinBox *blurBlendSpinBox = nullptr;
    // The magnifier row.
    QWidget *magnifierRow = nullptr;
    QPushButton *minizoomButton = nullptr;

signals:
    void valueChanged();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    // The slider holds whole numbers and the box a double, so the radius needs a conversion in
    // each direction.
    void on_sharpRadiusSlider_valueChanged(int value);
    void on_sharpRadiusSpinBox_valueChanged(double value);

private:
    void locate(QLabel *label, QWidget *last);

    QLabel *sharpAmountLabel = nullptr;
    QLabel *blurAmountLabel = nullptr;
    MiniView *m_miniView = nullptr;
};
