/*
 * Declares a tool panel that moves through its steps: apply() and returnPressed() both lead to
 * nextStep(), while leave() and the plain cancel() both end in cancel(bool). The step reached is
 * one int that starts at 0. Form gathers the child widgets as plain pointers, and outside code
 * reaches them through form(). List items are tied to their strings by a map that uses the item
 * pointer as key.
 */
#pragma once
// The background-removal panel: three steps (strokes, mask refinement, the object on a
// new background), the background catalogue with the user's own picture, and saving
// the object on a transparent background.
#include "gui/panels/toolpanel.h"
#include "gui/widgets/rgb8.h"

#include <QIcon>
#include <QImage>
#include <QMap>
#include <QTimer>

// These types appear here only as pointers or references, so a declaration is enough. Code that
// uses a widget obtained through form() has to include that widget's own header.
class AlterColorButton;
class ClickableLabel;
class ColorSheetWidget;
class DrawWidget;
class Header;
class LabelSpinBox;
class ListWidget;
class OpaqButton;
class QFrame;
class QLabel;
class QListWidgetItem;
class QPushButton;
class QSpacerItem;
class ScrollArea;
class Slider;
struct Effect;

class FgExtractWidget : public ToolPanel
{
    Q_OBJECT
protected:
    bool atDefaults(const Document &doc) const override;

public:
    explicit FgExtractWidget(QWidget *parent = nullptr);
    ~FgExtractWidget() override;

    // Entry into the mode, before the tool prepares the document.
    void activate();
    // The parameter has the same name as the member step and hides it, so the definition must
    // write this->step to change the member.
    void setStep(int step);
    int currentStep() const { return step; }
    void nextStep();
    void updateHint(bool afterStroke);
    void updateStrokeControls();
    void showCatalogue(bool show);
    void addBackgroundItem(const Effect &background);
    void openBackgroundImage();

    // ToolPanel.
    void readPreset(Preset &preset) override;
    void setPreset(const Preset &preset) override;
    void setDefault(const Preset &preset) override;
    // Replaces the ToolPanel version with nothing: storing the preset through the base class
    // leaves this panel's own presets as they are.
    void storeCurrentPreset() override {}
    QString usageName() const override { return QStringLiteral("FgExtract"); }
    void apply() override { nextStep(); }
    // Hands on the result of cancel(bool), so the caller must look at it before going on to
    // another tool.
    bool leave(bool confirm) override { return cancel(confirm); }
    // Drops the bool result, as the base signature has no room for it. With two overloads of
    // cancel, a connect by member pointer must choose one with QOverload.
    void cancel() override { cancel(false); }
    void returnPressed() override { nextStep(); }
    void changeBrushSize(int delta) override;

    // Whether the last completion was a cancel.
    bool wasCancelled() const { return m_cancelled; }

    Preset initialPreset;
    // Proposed file of "Save with transparent background" for a document path.
    static QString proposedSavePath(const QString &documentPath);

    // Every pointer starts null, so a widget may be used only after it has been created.
    struct Form {
        Header *header = nullptr;
        QFrame *infoFrame = nullptr;
        DrawWidget *info = nullptr;
        QLabel *infoLabel = nullptr;
        ScrollArea *scrollArea = nullptr;
        QWidget *step1 = nullptr, *step2 = nullptr, *step3 = nullptr;
        OpaqButton *s1FgRadioButton = nullptr, *s1BgRadioButton = nullptr, *s1EraserRadioButton = nullptr;
        Slider *s1BrushSizeSlider = nullptr, *s1EdgeSmoothSlider = nullptr, *s1OpacitySlider = nullptr;
        LabelSpinBox *s1BrushSizeSpinBox = nullptr, *s1EdgeSmoothSpinBox = nullptr, *s1OpacitySpinBox = nullptr;
        ClickableLabel *s1ResetButton = nullptr;
        OpaqButton *s2FgRadioButton = nullptr, *s2BgRadioButton = nullptr;
        Slider *s2BrushSizeSlider = nullptr, *s2BrushSmoothSlider = nullptr, *s2OpacitySlider = nullptr;
        LabelSpinBox *s2BrushSizeSpinBox = nullptr, *s2BrushSmoothSpinBox = nullptr, *s2OpacitySpinBox = nullptr;
        ClickableLabel *s2ResetButton = nullptr;
        QLabel *typeLabel_2 = nullptr, *typeLabel_3 = nullptr, *typeLabel_4 = nullptr, *typeLabel_5 = nullptr;
        Slider *s3BlurSlider = nullptr, *s3ExtendSlider = nullptr, *s3ToneSlider = nullptr;
        LabelSpinBox *s3BlurSpinBox = nullptr, *s3ExtendSpinBox = nullptr, *s3ToneSpinBox = nullptr;
        ColorSheetWidget *colorWidget = nullptr;
        QPushButton *imageButton = nullptr;
        ListWidget *previewWidget = nullptr;
        ClickableLabel *s3ResetButton = nullptr;
        AlterColorButton *applyImgButton = nullptr;
        QPushButton *cancelImgButton = nullptr;
        QPushButton *presetButton = nullptr;
        QPushButton *backButton = nullptr;
        AlterColorButton *nextButton = nullptr;
        QPushButton *cancelButton = nullptr;
        QSpacerItem *spacer1 = nullptr, *spacer2 = nullptr;
    };
    // The const protects the pointers, not the widgets: callers can't replace an entry but can
    // still change the widget behind it.
    const Form &form() const { return ui; }
    // A mutable reference, so callers can start, stop or retime the panel's own timer.
    QTimer &blurExtendTimer() { return m_blurExtendTimer; }

signals:
    void setQuestionLink(QString link);

public slots:
    // Leaves without applying; false when the user declined and the mode stays.
    bool cancel(bool confirm);
    void prevStep();
    void computeBlurExtend();
    void on_presetButton_clicked();
    void on_imageButton_clicked();
    void on_applyImgButton_clicked();
    void on_cancelImgButton_clicked();
    void on_previewWidget_itemClicked(QListWidgetItem *item);

private:
    void buildForm();
    void connectForm();
    void sendUsage(const QString &action);
    void loadChosenBackground(const QString &path);
    void resetStep1();
    void resetStep3();
    void fitScrollArea(int least);
    void flushBlurExtend();

    Preset cancelPreset;
    Form ui;
    int step = 0;
    // The keys are raw pointers, so an entry has to go when its item is deleted. Otherwise a new
    // item at the same address would find the old string.
    QMap<QListWidgetItem *, QString> backgroundItems;
    QIcon nextIcon;
    QImage infoIcon;
    // Held by value, so it is destroyed with the panel and can't fire after it.
    QTimer m_blurExtendTimer;
    bool bgStroked = false;
    bool fgStroked = false;
    rgb8 savedBgColor{255, 255, 255};
    QString savedBgPath;
    int savedToneMode = 0;
    bool m_cancelled = false;
};
