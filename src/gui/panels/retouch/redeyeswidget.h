#pragma once
// The red-eye panel: the pupil size for the next clicks, "Reset all", Apply and
// Cancel. On entry it sizes the brush from the first face's eye opening and zooms
// the view onto the eyes of all faces.
#include "gui/panels/toolpanel.h"
#include "presets/records/redeyespreset.h"

class AlterColorButton;
class ClickableLabel;
class Header;
class LabelSpinBox;
class QLabel;
class QPushButton;
class QScrollArea;
class SubSlider;

class RedEyesWidget : public ToolPanel
{
    Q_OBJECT
protected:
    bool atDefaults(const Document &doc) const override;

public:
    explicit RedEyesWidget(QWidget *parent = nullptr);
    ~RedEyesWidget() override;

    void readPreset(Preset &preset) override;
    void setPreset(const Preset &preset) override;
    void setDefault(const Preset &preset) override;
    // Remembers the pupils, the size, the history position and the view scale.
    void storeCurrentPreset() override;
    bool isUnchanged(const Preset &current) const override;
    QString usageName() const override;
    void cancel() override;
    void changeBrushSize(int step) override;

    void setPreset(const RedEyesPreset &record);
    void saveInitialState();
    // Waits for the faces, sizes the brush from the first face and fits the eyes in view.
    void focusOnEyes();
    int brushSize() const;

    float scaleBeforeFocus = -1.0f;
    float scaleAfterFocus = -1.0f;
    bool hideNavigatorOnExit = false;
    const RedEyesPreset &initialState() const { return m_initialState; }
    int initialHistoryPosition() const { return m_initialHistoryPos; }

    struct Form {
        Header *header = nullptr;
        QScrollArea *scrollArea = nullptr;
        QLabel *label = nullptr;
        SubSlider *sizeSlider = nullptr;
        LabelSpinBox *sizeSpinBox = nullptr;
        ClickableLabel *resetBatton = nullptr;
        AlterColorButton *completeButton = nullptr;
        QPushButton *cancelButton = nullptr;
    };
    const Form &form() const { return ui; }

signals:
    void setQuestionLink(QString link);

public slots:
    void reset();
    void on_cancelButton_clicked();

private:
    void buildForm();

    RedEyesPreset m_initialState;
    int m_initialHistoryPos = -1;
    Form ui;
};
