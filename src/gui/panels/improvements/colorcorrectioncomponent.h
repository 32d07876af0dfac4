#pragma once
// A bank of eight per-hue rows (reds to magentas), each a slider with a spin box
// that mirrors it. The owner sets the ranges and reads and writes the sliders.
#include <QList>
#include <QWidget>

class QSpinBox;
class Slider;

class ColorCorrectionComponent : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RowCount = 8;

    explicit ColorCorrectionComponent(QWidget *parent = nullptr);

    // Index order: red, orange, yellow, green, aqua, blue, purple, magenta.
    QList<Slider *> sliders;
    QList<QSpinBox *> spinBoxes;

    // Slider and spin box of every row take the range.
    void setRange(int minimum, int maximum);
};
