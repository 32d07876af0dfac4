#pragma once
// The basic section of the colour-correction page: eleven tone and colour
// values, the white-balance eyedropper, the automatic light correction and the
// (hidden) auto-improve row with its settings popup.
#include "gui/widgets/rgb8.h"
#include "presets/preset.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class ColorSlider;
class LabelSpinBox;
class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class Slider;
class SubSlider;

// What the section needs of its auto-improve settings popup.
class AutoSettingsPopup
{
public:
    virtual ~AutoSettingsPopup() = default;
    virtual QWidget *widget() = 0;
    virtual void setPreset(const Preset &preset) = 0;
    virtual void readPreset(Preset &preset) = 0;
    virtual void setDefault(const Preset &preset) = 0;
};

class BasicCorrectionWidget : public QWidget
{
    Q_OBJECT
public:
    // Makes the popup with the main window as parent; null when that failed.
    // Without a factory the section has no popup.
    using PopupFactory = std::function<AutoSettingsPopup *(QWidget *mainWindow)>;
    static void setPopupFactory(PopupFactory factory);

    explicit BasicCorrectionWidget(QWidget *parent = nullptr);
    ~BasicCorrectionWidget() override;

    void setPreset(const Preset &preset);
    void readPreset(Preset &preset);
    void setDefault(const Preset &preset);

    // Show a value without running its handler or emitting anything.
    void setExposure(int value);
    void setContrast(int value);
    void setVibrance(int value);

    void applyAutoLight(bool checked);
    void hideAutoControls(bool unused);
    // Offers the auto-improve button, and the strength row while the current
    // document holds an improvement (a non-zero strength).
    void showAutoControls();
    void dropAutoImprove();

    void locateSaturation();
    void locateClarity();
    void locateWhiteBalance();
    void locateTemperature();
    void locateTint();
    void locateBlacks();
    void locateWhites();
    void locateShadows();
    void locateHighlights();
    void locateContrast();
    void locateExposure();
    QPoint exposureLabelPos() const;

    // Ends an eyedropper pick: samples at the global point and writes temperature and tint.
    void pickWhiteBalance(QPoint globalPos);
    // Seam for tests: the cursor position an Escape samples at (default QCursor::pos()).
    static void setCursorPosition(std::function<QPoint()> position);

    AutoSettingsPopup *popup() const;

    struct ValueRow
    {
        QLabel *label = nullptr;
        ColorSlider *slider = nullptr;
        LabelSpinBox *spinBox = nullptr;
        const char *usage = nullptr;
    };
    // In the order of the form: saturation, vibrance, clarity, temperature, tint,
    // exposure, contrast, highlights, shadows, whites, blacks.
    enum RowIndex { Saturation, Vibrance, Clarity, Temp, Tint, Exposure, Contrast, Highlights, Shadows, Whites, Blacks,
                    RowCount };
    ValueRow rows[RowCount];
    Slider *partExpSliders[4] = {};

    QWidget *autoRow = nullptr; // container "widget"
    QPushButton *autoButton = nullptr;
    QLabel *autoLabel = nullptr;
    SubSlider *autoSlider = nullptr;
    QPushButton *autoSettingsButton = nullptr;
    QPushButton *closeAutoButton = nullptr;
    QFrame *line_2 = nullptr;
    QWidget *wb_widget = nullptr;
    QPushButton *pushButton = nullptr;

signals:
    void valueChanged();

public slots:
    void setSaturationEnabled(bool value);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void on_autoSettingsButton_clicked();
    void on_autoSlider_valueChanged(int value);
    void on_exposureSlider_valueChanged(int value);
    void on_contrastSlider_valueChanged(int value);
    void on_vibranceSlider_valueChanged(int value);
    void on_autoButton_clicked();
    void on_closeAutoButton_clicked();
    void on_pushButton_clicked();

private:
    void buildForm();
    void locate(RowIndex row, QWidget *second = nullptr);
    // Ends picking: flag off, grabs released, arrow cursor.
    void endPicking();
    void setSilently(RowIndex row, int value);
    // A manual exposure, contrast or vibrance: the base of a later improvement.
    void manualChange(int AutoImprovePreset::*old, int value);

    AutoSettingsPopup *m_popup = nullptr;
    QPointer<QWidget> m_popupWidget;
    QGridLayout *gridLayout_5 = nullptr;
    QGridLayout *gridLayout_6 = nullptr;
};
