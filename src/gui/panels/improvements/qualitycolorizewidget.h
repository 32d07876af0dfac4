#pragma once
// The colourisation quality panel: the render factor of the colouring module, Apply
// (colourise the photo) and Cancel.
#include "gui/panels/toolpanel.h"

#include <QImage>

class AlterColorButton;
class ClickableLabel;
class DrawWidget;
class Header;
class LabelSpinBox;
class QLabel;
class QPushButton;
class SubSlider;

class QualityColorizeWidget : public ToolPanel
{
    Q_OBJECT
protected:
    bool atDefaults(const Document &doc) const override;

public:
    explicit QualityColorizeWidget(QWidget *parent = nullptr);
    ~QualityColorizeWidget() override;

    // Render factor of a slider value: value x 0.33, truncated, at least 1.
    static int renderFactor(int sliderValue);

    void apply() override;
    void cancel() override;
    bool leave(bool confirm) override;

    struct Form {
        Header *header = nullptr;
        DrawWidget *info = nullptr;
        QLabel *infoLabel = nullptr;
        SubSlider *horizontalSlider = nullptr;
        LabelSpinBox *spinBox = nullptr;
        ClickableLabel *resetBatton = nullptr;
        AlterColorButton *completeButton = nullptr;
        QPushButton *cancelButton = nullptr;
    };
    const Form &form() const { return ui; }

signals:
    // The panel is left; apply asks for the colourisation of the photo.
    void completed(bool apply);

public slots:
    void reset();

private slots:
    void on_horizontalSlider_valueChanged(int value);
    void on_completeButton_clicked();

private:
    void buildForm();
    void finish(bool apply);

    Form ui;
    QImage infoIcon;
};
