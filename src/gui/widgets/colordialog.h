#pragma once
#include "gui/widgets/rgb8.h"

#include <QDialog>
#include <QRectF>
#include <QVector>
#include <QWidget>

class QGridLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class AlterColorButton;

// Helpers shared by the colour controls' forms.
namespace ColorForms {
// A right-aligned caption at (row, column) and a 28 px high box 0..max beside it.
QSpinBox *addLabelledBox(QWidget *owner, QGridLayout *grid, const char *labelName, const QString &text,
                         const char *boxName, int max, int row, int column, const QString &suffix = QString());
}

// A hue-saturation-value chooser: a saturation/value field beside a hue strip.
class ColorPicker : public QWidget
{
    Q_OBJECT
public:
    explicit ColorPicker(QWidget *parent = nullptr);

    rgb8 color() const { return m_color; }
    void setColor(rgb8 color);
    void setFieldLeft(float x);

    float saturation() const { return m_saturation; }
    float value() const { return m_value; }
    float hue() const { return m_hue; }
    // Pixel rectangles of the field and of the strip at the current size.
    QRect fieldPixels() const;
    QRect stripPixels() const;

    static rgb8 fractionsToColor(float s, float v, float h);

signals:
    void colorChanged(rgb8 color);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void colorToFractions(rgb8 color);
    void dragTo(QPoint p);
    QRect pixels(const QRectF &fractions) const;

    QRectF fieldRect{0.03, 0.03, 0.8, 0.94};
    QRectF stripRect{0.9, 0.03, 0.06, 0.94};
    rgb8 m_color{255, 255, 255};
    int dragMode = 0;
    float m_saturation = 0.0f;
    float m_value = 1.0f;
    float m_hue = 0.0f;
};

// A grid of colour cells; a click on a cell sends its colour.
class ColorSheet : public QWidget
{
    Q_OBJECT
public:
    explicit ColorSheet(QWidget *parent = nullptr);

    void setGridSize(int cols, int rows);
    void setColor(int col, int row, rgb8 color);
    // Black outside the grid.
    rgb8 color(int col, int row) const;
    int columnCount() const { return cols; }
    int rowCount() const { return rows; }
    QRectF cellRect(int col, int row) const;

signals:
    void colorChanged(rgb8 color);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QVector<rgb8> cells;
    int cols = 0;
    int rows = 0;
};

// The modal colour chooser. Every change is sent at once through colorChanged;
// Cancel sends the opening colour back and asks the history for an entry.
class ColorDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ColorDialog(QWidget *parent = nullptr);
    ~ColorDialog() override;

    void openWithColor(rgb8 color);

    struct Form;
    const Form &form() const { return *ui; }

    static constexpr int CustomCount = 20;

signals:
    void colorChanged(rgb8 color);

public slots:
    void accept() override;
    void reject() override;
    void paletteColorChanged(rgb8 color);
    void colorPickerChanged(rgb8 color);
    void fromRgbSpinBox(int);
    void fromHsvSpinBox(int);
    void on_addColorButton_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void connectControls();
    void disconnectControls();
    void fillMainPalette();
    void loadCustomColors();
    enum Part { Picker = 1, RgbBoxes = 2, HsvBoxes = 4 };
    // Shows c in the swatch and in the given parts, with the controls' reactions
    // suspended, then sends it.
    void showColor(rgb8 c, int parts);
    void applySavedGeometry();

    Form *ui;
    rgb8 initialColor;
    QVector<QMetaObject::Connection> controlConnections;
};

struct ColorDialog::Form
{
    ColorSheet *mainPalette = nullptr;
    ColorSheet *customPalette = nullptr;
    QPushButton *addColorButton = nullptr;
    AlterColorButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    ColorPicker *colorPicker = nullptr;
    ColorSheet *color = nullptr;
    QSpinBox *hSpinBox = nullptr;
    QSpinBox *sSpinBox = nullptr;
    QSpinBox *vSpinBox = nullptr;
    QSpinBox *rSpinBox = nullptr;
    QSpinBox *gSpinBox = nullptr;
    QSpinBox *bSpinBox = nullptr;

    void setupUi(ColorDialog *dialog);
};
