#pragma once
// The panel of spot removal and of the healing brush: the brush of the next
// strokes (size, feather, opacity), "Hide markers", "Reset all", Apply and
// Cancel. Cancel puts back the regions and the history of the activation.
#include "gui/panels/retouch/regionpanelstate.h"
#include "gui/panels/toolpanel.h"

#include <QVector>

class AlterColorButton;
class ClickableLabel;
class Header;
class LabelDoubleSpinBox;
class LabelSpinBox;
class QCheckBox;
class QPushButton;
class QScrollArea;
class SubSlider;

class SpotRemovalWidget : public ToolPanel
{
    Q_OBJECT
protected:
    bool atDefaults(const Document &doc) const override;

public:
    explicit SpotRemovalWidget(QWidget *parent = nullptr);
    ~SpotRemovalWidget() override;

    // The tool mode whose regions the activation remembers (12 spot removal, 13 healing).
    void setToolMode(int mode) { m_toolMode = mode; }
    int toolMode() const { return m_toolMode; }

    void readPreset(Preset &preset) override;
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
    void setTitle(const QString &title);
    void setHideMarkersChecked(bool checked);
    void saveInitialState(const QVector<RegionPreset> &regions);
    bool isUnchanged(const QVector<RegionPreset> &regions) const;

    const QVector<RegionPreset> &initialState() const { return initial.initialRegions; }
    int initialHistoryPosition() const { return initial.initialHistoryPos; }

    struct Form
    {
        Header *header = nullptr;
        QScrollArea *scrollArea = nullptr;
        SubSlider *sizeSlider = nullptr;
        LabelDoubleSpinBox *sizeSpinBox = nullptr;
        SubSlider *featherSlider = nullptr;
        LabelSpinBox *featherSpinBox = nullptr;
        SubSlider *opacitySlider = nullptr;
        LabelSpinBox *opacitySpinBox = nullptr;
        QCheckBox *markersCheckBox = nullptr;
        ClickableLabel *resetBatton = nullptr;
        AlterColorButton *applyButton = nullptr;
        QPushButton *cancelButton = nullptr;
    };
    const Form &form() const { return ui; }

signals:
    void markersChanged(bool hide);
    void reset();
    void setQuestionLink(QString link);

public slots:
    // The region selected on the canvas; the brush controls stay as they are.
    void setRegionPreset(const RegionPreset &region);
    void on_sizeSlider_valueChanged(int value);
    void on_sizeSpinBox_valueChanged(double value);
    void innerReset();
    void on_cancelButton_clicked();
    void on_applyButton_clicked();

private:
    void buildForm();

    RegionPanelState initial;
    int m_toolMode = 12;
    Form ui;
};
