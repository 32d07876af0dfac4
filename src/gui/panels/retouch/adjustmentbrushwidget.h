#pragma once
// The panel of the local corrections: the adjustment brush (mode 14), the
// graduated filter (15) and the radial filter (16), one instance per tool. It
// edits the correction of one region (colour, tone, toning, blur, sharpening,
// the brush and the radial edge) through the document's region settings, picks
// the tone colour from the screen, and its Cancel puts back the regions and the
// history of the activation.
#include "gui/panels/retouch/regionpanelstate.h"
#include "gui/panels/toolpanel.h"
#include "gui/widgets/rgb8.h"

#include <QList>
#include <QPoint>

class AlterColorButton;
class ClickableLabel;
class ColorChooserWidget;
class ComboBox;
class Header;
class LabelDoubleSpinBox;
class LabelSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class Slider;
class SubSlider;

class AdjustmentBrushWidget : public ToolPanel
{
    Q_OBJECT
protected:
    bool atDefaults(const Document &doc) const override;

public:
    explicit AdjustmentBrushWidget(QWidget *parent = nullptr);
    ~AdjustmentBrushWidget() override;

    // The tool mode whose regions the activation remembers (14, 15 or 16).
    void setToolMode(int mode) { m_toolMode = mode; }
    int toolMode() const { return m_toolMode; }

    void setBrushControlsVisible(bool visible);
    void setContrastVisible(bool visible);
    void setRadialControlsVisible(bool visible);
    // Takes the "Tone mapping" tab out of the tab bar; its controls keep working.
    void removeColorTab();
    void setTitle(const QString &title);

    void readPreset(Preset &preset) override;
    // Shows the region settings of preset.
    void setPreset(const Preset &preset) override;
    void setDefault(const Preset &preset) override;
    // Remembers the document's regions of the tool and its history position.
    void storeCurrentPreset() override;
    bool isUnchanged(const Preset &current) const override;
    QString usageName() const override;
    void apply() override;
    void cancel() override;
    void changeBrushSize(int step) override;

    void setBrushSize(int size);
    void saveInitialState(const QVector<RegionPreset> &regions);
    bool isUnchanged(const QVector<RegionPreset> &regions) const;
    const QVector<RegionPreset> &initialState() const { return initial.initialRegions; }
    int initialHistoryPosition() const { return initial.initialHistoryPos; }
    bool isPicking() const { return picking; }
    // The blend values of the blend box, in its order.
    const QList<int> &blendModeValues() const { return blendModes; }

    struct Form
    {
        Header *header = nullptr;
        QTabWidget *AdjustmentTabWidget = nullptr;
        QWidget *basicTab = nullptr, *colorsTab = nullptr, *tab = nullptr;
        // "Basic"
        QLabel *brushLabel = nullptr, *sizeLabel = nullptr, *featherLabel = nullptr, *opacityLabel = nullptr;
        QWidget *brushLine1 = nullptr, *brushLine2 = nullptr;
        SubSlider *sizeSlider = nullptr, *featherSlider = nullptr, *opacitySlider = nullptr, *featherRSlider = nullptr;
        LabelDoubleSpinBox *sizeSpinBox = nullptr;
        LabelSpinBox *featherSpinBox = nullptr, *opacitySpinBox = nullptr, *featherRSpinBox = nullptr;
        QLabel *featherLabel_2 = nullptr, *labelProcessing = nullptr;
        QRadioButton *radioButtonIn = nullptr, *radioButtonOut = nullptr;
        QWidget *widget_2 = nullptr, *line = nullptr, *widget = nullptr;
        Slider *hueSlider = nullptr, *saturationSlider = nullptr, *tempSlider = nullptr, *tintSlider = nullptr,
               *exposureSlider = nullptr, *contrastSlider = nullptr, *highlightsSlider = nullptr,
               *shadowsSlider = nullptr, *whitesSlider = nullptr, *blacksSlider = nullptr;
        LabelSpinBox *hueSpinBox = nullptr, *saturationSpinBox = nullptr, *tempSpinBox = nullptr,
                     *tintSpinBox = nullptr, *exposureSpinBox = nullptr, *contrastSpinBox = nullptr,
                     *highlightsSpinBox = nullptr, *shadowsSpinBox = nullptr, *whitesSpinBox = nullptr,
                     *blacksSpinBox = nullptr;
        QLabel *contrastLabel = nullptr;
        // "Tone mapping"
        QLabel *toneMappingLabel = nullptr;
        QWidget *line_12 = nullptr, *line_13 = nullptr;
        ColorChooserWidget *toneColor = nullptr;
        QPushButton *cPickButton = nullptr;
        SubSlider *toneOpacitySlider = nullptr;
        LabelSpinBox *toneOpacitySpinBox = nullptr;
        ComboBox *toneBlendComboBox = nullptr;
        // "Sharpness"
        SubSlider *blurAmountSlider = nullptr, *blurBlendSlider = nullptr, *sharpAmountSlider = nullptr,
                  *sharpRadiusSlider = nullptr, *sharpTresholdSlider = nullptr;
        LabelSpinBox *blurAmountSpinBox = nullptr, *blurBlendSpinBox = nullptr, *sharpAmountSpinBox = nullptr,
                     *sharpTresholdSpinBox = nullptr;
        LabelDoubleSpinBox *sharpRadiusSpinBox = nullptr;
        // Bottom
        ClickableLabel *resetBatton = nullptr;
        AlterColorButton *applyButton = nullptr;
        QPushButton *cancelButton = nullptr;
    };
    const Form &form() const { return ui; }

signals:
    void reset();
    void setQuestionLink(QString link);

public slots:
    // Shows the values of a region (the selected one, the settings, or a default
    // region); the brush controls stay as they are. Emits nothing.
    void setRegionPreset(const RegionPreset &region);
    void on_sizeSlider_valueChanged(int value);
    void on_sizeSpinBox_valueChanged(double value);
    void on_sharpRadiusSlider_valueChanged(int value);
    void on_sharpRadiusSpinBox_valueChanged(double value);
    void innerReset();
    void pickScreenColor();
    void releaseColorPicking();
    rgb8 grabScreenColor(QPoint pos);
    void on_cancelButton_clicked();
    void on_applyButton_clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void selectBlend(int blend);
    // The region list of the engine's current mode when it is one of the three.
    QVector<RegionPreset> *currentRegions(Preset &preset) const;

    RegionPanelState initial;
    Form ui;
    Slider *toneSliders[4] = {};
    QList<int> blendModes;
    bool picking = false;
    rgb8 colorBeforePicking;
    // The blend last shown when the box has no entry for it; written back while
    // the box shows none.
    int unlistedBlend = 15;
    int m_toolMode = 14;
};
