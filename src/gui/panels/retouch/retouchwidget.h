#pragma once
// The retouch chooser: a column of tool buttons, each with an icon, a title and
// a description. A click emits the tool's signal; the main window opens the tool.
#include "gui/panels/toolpanel.h"

#include <QRect>

class CommandLinkButton;
class QFrame;
class QScrollArea;

class RetouchWidget : public ToolPanel
{
    Q_OBJECT
public:
    explicit RetouchWidget(QWidget *parent = nullptr);
    ~RetouchWidget() override;

    // Area of the visible tool buttons in the panel's coordinates.
    QRect toolsRect() const;

    struct Form
    {
        QScrollArea *scrollArea = nullptr;
        QWidget *scrollAreaWidgetContents = nullptr;
        CommandLinkButton *glamourButton = nullptr;
        CommandLinkButton *facePlasticButton = nullptr;
        CommandLinkButton *healingBrushButton = nullptr;
        CommandLinkButton *spotRemovalButton = nullptr;
        CommandLinkButton *patchButton = nullptr;
        QFrame *line = nullptr;
        CommandLinkButton *coloringButton = nullptr;
        CommandLinkButton *adjustmentBrushButton = nullptr;
        CommandLinkButton *redEyesButton = nullptr;
        CommandLinkButton *graduatedFilterButton = nullptr;
        CommandLinkButton *radialFilterButton = nullptr;
    };
    const Form &form() const { return ui; }

signals:
    void spotRemovalButtonClicked();
    void adjustmentBrushButtonClicked();
    void graduatedFilterButtonClicked();
    void healingBrushButtonClicked();
    void radialBrushButtonClicked();
    void glamourButtonClicked();
    void redEyesButtonClicked();
    void facePlasticButtonClicked();
    void patchButtonClicked();
    void coloringButtonClicked();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildForm();
    Form ui;
};
