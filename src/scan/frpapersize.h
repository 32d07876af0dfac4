#pragma once
// Paper sizes of the scan dialog, unit conversion, and the custom size dialog.
#include <QDialog>
#include <QVector>

class QLabel;
class QPushButton;
class QSpinBox;

// Width (cx) and height (cy) in millimetres.
struct tagSIZE
{
    int cx = 0;
    int cy = 0;
};
using TPaperSizes = QVector<tagSIZE>;

void AddPaperSize(TPaperSizes &sizes, int width, int height);

// Conversion between a source's units (inches 0, centimetres 1, anything else
// pixels at resolution dpi) and millimetres. Pixels at a resolution that is not
// positive convert to 0.
double UnitsToMM(int unit, double resolution, double value);
double MMToUnits(int unit, double resolution, double value);

// ISO A0 ... A6 portrait, in millimetres.
constexpr int IsoPaperCount = 7;
tagSIZE isoPaperSize(int index);

// Dialog for a paper size of the user's own, in whole millimetres between 1 and
// the bed size.
class TfrmPaperSize : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPaperSize(QWidget *parent = nullptr);
    // Largest width and height accepted (the bed); at least 1.
    void setBedSize(int width, int height);

    QSpinBox *dseW;
    QSpinBox *dseH;
    QLabel *LabelWidth;
    QLabel *LabelHeight;
    QLabel *LabelWidthMM;
    QLabel *LabelHeightMM;
    QPushButton *ButtonOk;
    QPushButton *ButtonCancel;
};
