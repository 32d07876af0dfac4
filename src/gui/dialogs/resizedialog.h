#pragma once
#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;

// The Cancel and confirm buttons at the bottom right of the image-file dialogs.
QHBoxLayout *dialogButtonRow(QPushButton *cancel, QPushButton *complete);

// A named output size read from the presets file: the height in its unit, the
// width following the image's aspect ratio (or the same percentage).
struct ResizePreset
{
    QString name;   // translated
    float value = 0;
    int unit = 0;   // SaveResize::Unit
};

// The modal "Resize and save..." dialog: output size in a unit at a DPI, with an
// aspect lock, named presets, interpolation and sharpening. The six outputs hold
// the values of the last accepted run (-1 before the first).
class ResizeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ResizeDialog(QWidget *parent = nullptr);

    // Size and DPI of the picture to resize; a DPI of 0 or less becomes 300.
    void setImageSize(int width, int height, int dpi);
    // Reads the shipped (or the user's) "resizePresets/resizePresets.txt".
    void readPresets();
    // Reads the presets of one file: "<value> <unit token> <name words>" per line.
    void readPresets(const QString &fileName);

    // Outputs, copied by the caller in this order.
    int unitIndex = -1;
    int dpi = -1;
    double width = -1;
    double height = -1;
    int interpolation = -1; // G'MIC resize interpolation: 1, 3, 5, 6
    int sharpness = -1;     // G'MIC sharpen amount: 0, 50, 100, 200

    int originalWidth = 1;
    int originalHeight = 1;
    int originalDpi = 1;
    int pixelWidth = 1;
    int pixelHeight = 1;
    QList<ResizePreset> presets;

    QDoubleSpinBox *wSpinBox = nullptr;
    QDoubleSpinBox *hSpinBox = nullptr;
    QComboBox *unitsComboBox = nullptr;
    QLabel *label = nullptr;
    QSpinBox *dpiSpinBox = nullptr;
    QPushButton *lockButton = nullptr;
    QComboBox *presetComboBox = nullptr;
    QComboBox *interpolationComboBox = nullptr;
    QComboBox *sharpnessComboBox = nullptr;
    QPushButton *resetDpiButton = nullptr;
    QPushButton *resetSizeButton = nullptr;
    QPushButton *completeButton = nullptr;
    QPushButton *cancelButton = nullptr;

public slots:
    void on_completeButton_clicked();
    void on_cancelButton_clicked();
    void on_resetDpiButton_clicked();
    void on_unitsComboBox_currentIndexChanged(int index);
    void on_wSpinBox_valueChanged(double value);
    void on_hSpinBox_valueChanged(double value);
    void on_lockButton_clicked();
    void on_resetSizeButton_clicked();
    void on_presetComboBox_currentIndexChanged(int index);

private:
    void buildForm();
    void updateDecimals();
    // A typed width (widthSide) or height; with the lock on the other side follows.
    void sideEdited(bool widthSide, double value);
    // Rounded pixels (at least one) of a value in unit, for the width or the height side.
    int pixels(double value, int unit, bool widthSide) const;
    double valueOf(int pixels, int unit, bool widthSide) const;
    void setFields(double w, double h);
    // Shrinks the fields, keeping their ratio, until the size fits the save limits.
    void fitFieldsToLimits();
};
