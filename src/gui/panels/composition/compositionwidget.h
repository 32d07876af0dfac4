#pragma once
// The "tools" page of the tool area: one large button per tool. The page edits
// nothing itself; each button's signal opens its tool.
#include "gui/panels/toolpanel.h"

class CommandLinkButton;
class QScrollArea;

class CompositionWidget : public ToolPanel
{
    Q_OBJECT
public:
    explicit CompositionWidget(QWidget *parent = nullptr);

    // The buttons' bounding rectangle in the page's coordinates.
    QRect buttonsRect() const;

    QScrollArea *scrollArea = nullptr;
    CommandLinkButton *cropButton = nullptr;
    CommandLinkButton *geometryButton = nullptr;
    CommandLinkButton *fgExtractButton = nullptr;
    CommandLinkButton *clipartButton = nullptr;
    CommandLinkButton *vignettingButton = nullptr;
    CommandLinkButton *lutButton = nullptr;
    CommandLinkButton *denoiseButton = nullptr;
    CommandLinkButton *curveButton = nullptr;

signals:
    void cropButtonClicked();
    void geometryButtonClicked();
    void vignettingButtonClicked();
    void curveButtonClicked();
    void fgExtractButtonClicked();
    void denoiseButtonClicked();
    void lutButtonClicked();
    void clipartButtonClicked();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
