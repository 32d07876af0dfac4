#pragma once
// The Improvements page: the colour mode (colour, black and white, negative)
// above three tabs: basic corrections with the automatic switches, per-hue
// colour banks with the colour balance, and sharpness.
#include "gui/panels/toolpanel.h"

class BasicCorrectionWidget;
class ColorBalanceWidget;
class ColorCorrectionComponent;
class LeftGroupButton;
class MiddleGroupButton;
class RightGroupButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStackedLayout;
class QTabWidget;
class SharpnessWidget;
class SubSlider;

class ColorCorrectionWidget : public ToolPanel
{
    Q_OBJECT
public:
    explicit ColorCorrectionWidget(QWidget *parent = nullptr);
    ~ColorCorrectionWidget() override;

    void setPreset(const Preset &preset) override;
    void readPreset(Preset &preset) override;
    void setDefault(const Preset &preset) override;
    // The basic, sharpness and automatic-correction search entries.
    bool applySearchKey(const QString &suffix, const QVariant &value, Preset &preset) override;

    void setCurrentTab(int index);
    BasicCorrectionWidget *basicCorrectionWidget() const { return m_basic; }
    SharpnessWidget *sharpnessWidget() const { return m_sharpness; }
    ColorBalanceWidget *colorBalanceWidget() const { return m_colorBalance; }
    QPushButton *colorizeButton() const { return m_colorizeButton; }
    QPushButton *restoreButton() const { return m_restoreButton; }

    void locateAutoCorrection();
    void scrollBasicTab(int y);
    void scrollSharpnessTab(int y);

    // Seam for tests: creation of bank i (0 hue, 1 saturation, 2 lightness,
    // 3 black and white) or, with 4, of the stack fails while set; -1 for none.
    static void setFailingCreation(int bank);

    // Controls, for the main window and tests.
    QRadioButton *colorRadioButton = nullptr;
    QRadioButton *bwRadioButton = nullptr;
    QRadioButton *negativeRadioButton = nullptr;
    QTabWidget *tabWidget = nullptr;
    QScrollArea *scrollArea = nullptr;
    QScrollArea *scrollArea_2 = nullptr;
    QScrollArea *scrollArea_3 = nullptr;
    QCheckBox *colorCheckBox = nullptr;
    QCheckBox *lightCheckBox = nullptr;
    QLabel *correctionLabel = nullptr;
    LeftGroupButton *hueButton = nullptr;
    MiddleGroupButton *saturationButton = nullptr;
    RightGroupButton *lightnessButton = nullptr;
    QStackedLayout *ccLayout = nullptr;
    ColorCorrectionComponent *cccHue = nullptr;
    ColorCorrectionComponent *cccSaturation = nullptr;
    ColorCorrectionComponent *cccLightness = nullptr;
    ColorCorrectionComponent *cccBw = nullptr;
    // The restoration size rows (never shown).
    QWidget *horizontalWidget = nullptr;
    QWidget *widget = nullptr;
    SubSlider *horizontalSlider = nullptr;
    SubSlider *horizontalSlider_2 = nullptr;

signals:
    void colorizeButtonClicked();
    void restoreButtonClicked();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_bwRadioButton_toggled(bool checked);
    void on_tabWidget_currentChanged(int index);
    void on_colorRadioButton_toggled(bool checked);
    void on_negativeRadioButton_toggled(bool checked);
    void on_lightCheckBox_clicked(bool checked);
    void on_colorCheckBox_clicked(bool checked);
    void on_horizontalSlider_valueChanged(int value);
    void on_horizontalSlider_2_valueChanged(int value);

private:
    void buildForm();
    void buildBanks();
    // Inverts the document's images on a change into or out of negative mode;
    // only for the current document's own state.
    void applyNegative(bool negative, const Preset &target);
    // The four banks in page order, each null when it could not be made.
    ColorCorrectionComponent *bank(int index) const;
    // Shows the auto-improve row while the Basic tab is on screen with a photo.
    void offerAutoImprove();

    BasicCorrectionWidget *m_basic = nullptr;
    ColorBalanceWidget *m_colorBalance = nullptr;
    SharpnessWidget *m_sharpness = nullptr;
    QPushButton *m_colorizeButton = nullptr;
    QPushButton *m_restoreButton = nullptr;
    QWidget *m_ccWidget = nullptr;
};
